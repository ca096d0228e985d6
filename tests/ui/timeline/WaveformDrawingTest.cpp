// Waveforms on the timeline's audio objects: a WAV file given to the audio-file input is
// summarised by the real waveform cache through the real readers, and the object area
// draws the summary column by column under the object, mapped through the input's play
// position.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "RecordingCanvas.h"
#include "TimelineFixture.h"
#include "edit/EditCommand.h"
#include "edit/EditEvent.h"
#include "effect/core/EffectEvent.h"
#include "effect/item/EffectItemNumber.h"
#include "media/WaveformBuffer.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "render/CacheService.h"
#include "support/WaitableCount.h"
#include "ui/timeline/TimelineBrush.h"

namespace {

using TimelineTest::RecordingCanvas;

// The fixture's sound: 2.5 seconds of a sawtooth at 1000 samples per second, 0.2 seconds
// per tooth; at 30 frames per second a tooth lasts 6 frames.
std::wstring soundFile() { return System::toWide(std::string(VETREL2_FIXTURES) + "/media/pcm24.wav"); }

class Waveforms : public TimelineTest::Fixture {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        inputs_.emplace(readerStore_, Plugin::InputService::Hooks {});
        inputs_->updateExtTypeList();
        caches_.emplace(std::make_shared<Plugin::InputServiceAccess>(*inputs_), cacheSettings_);
        (*caches_)->waveformCache.setReadyNotice([this] { ready_.add(); });
        Edit::UpdateSection section(*service);
        scene().videoRate = 30;
        scene().videoScale = 1;
    }
    void TearDown() override
    {
        (*caches_)->waveformCache.stop();
        Fixture::TearDown();
        caches_.reset();
        inputs_.reset();
    }

    // An audio-file object on the layer from start, given the fixture file as a drop gives
    // it: the object takes the sound's length.
    std::shared_ptr<Edit::Object> addSound(int layer, int start)
    {
        std::shared_ptr<Edit::Object> object;
        {
            Edit::UpdateSection section(*service);
            section.updateLayer = true;
            object = scene().createObject(L"音声ファイル", layer, start, start + 10);
            Edit::EditCommand::sendEditEvent(section, *object, Effect::EffectEvent::fileGiven, nullptr, 0, soundFile());
        }
        view->refreshObjects();
        return object;
    }

    // Draws until the cache announced the summary, which the first drawing asks for.
    RecordingCanvas drawWhenBuilt(int layer)
    {
        RecordingCanvas first;
        area->drawLayer(first, layer);
        EXPECT_TRUE(ready_.waitFor(1, std::chrono::seconds(20))) << "the waveform was never built";
        RecordingCanvas built;
        area->drawLayer(built, layer);
        return built;
    }

    // The waveform's columns of one drawing: x → (top, bottom) in the row.
    std::map<float, std::pair<float, float>> columns(const RecordingCanvas& canvas, const char* brush) const
    {
        const uint32_t argb = Component::TimelineBrush::first(*brushes, brush);
        std::map<float, std::pair<float, float>> out;
        for (const auto& shape : canvas.shapes)
            if (shape.kind == "line" && shape.argb == argb && shape.x0 == shape.x1)
                out[shape.x0] = { shape.y0, shape.y1 };
        return out;
    }

    static bool hasText(const RecordingCanvas& canvas)
    {
        for (const auto& shape : canvas.shapes)
            if (shape.kind == "text")
                return true;
        return false;
    }

    std::optional<Plugin::InputService> inputs_;
    System::IniFile readerStore_, cacheSettings_;
    std::optional<System::Singleton<Cache::CacheService>::Hold> caches_;
    TestSupport::WaitableCount ready_;
};

TEST_F(Waveforms, SummaryIsDrawnUnderTheObjectOnceBuilt)
{
    auto object = addSound(0, 0);
    ASSERT_EQ(object->end, 74) << "2.5 seconds at 30 frames per second";

    RecordingCanvas before;
    area->drawLayer(before, 0);
    EXPECT_TRUE(columns(before, "ObjectWaveform1").empty()) << "nothing is drawn while the summary is built";
    EXPECT_TRUE(hasText(before)) << "and the name stays";

    const RecordingCanvas built = drawWhenBuilt(0);
    const auto drawn = columns(built, "ObjectWaveform1");
    // Columns 0 … 73 of the object's 75 pixels, each centred between its pixel and the next.
    ASSERT_EQ(drawn.size(), 74u);
    EXPECT_EQ(drawn.begin()->first, 1.0f);
    EXPECT_EQ(drawn.rbegin()->first, 74.0f);
    const float bottom = float(view->layerHeight);
    float highest = bottom;
    float lowest = 0;
    for (const auto& [x, span] : drawn) {
        SCOPED_TRACE(x);
        EXPECT_LT(span.first, span.second) << "a tooth rises within every column";
        EXPECT_GT(span.first, 6.0f);
        EXPECT_LT(span.second, bottom);
        highest = std::min(highest, span.first);
        lowest = std::max(lowest, span.second);
    }
    // The teeth swing about 78% of full scale either way around the middle of the strip.
    const float middle = bottom - (bottom - 6) * 128 / 256.0f;
    const float swing = (bottom - 6) * 100 / 256.0f;
    EXPECT_NEAR(middle - highest, swing, 2.0f);
    EXPECT_NEAR(lowest - middle, swing, 2.0f);
    EXPECT_TRUE(hasText(built)) << "the name shows over the waveform by default";
    // A tooth lasts 6 frames: the reach over each tooth's columns repeats with it (single
    // columns differ, as four pairs per column may miss a tooth's peak).
    auto reach = [&](float from) {
        std::pair<float, float> r { bottom, 0.0f };
        for (float x = from; x < from + 6; ++x) {
            r.first = std::min(r.first, drawn.at(x).first);
            r.second = std::max(r.second, drawn.at(x).second);
        }
        return r;
    };
    for (float x = 1; x + 12 <= 60; x += 6) {
        EXPECT_NEAR(reach(x).first, reach(x + 6).first, 2.0f) << x;
        EXPECT_NEAR(reach(x).second, reach(x + 6).second, 2.0f) << x;
    }
}

TEST_F(Waveforms, OptionsAndLayerStateDecideWhatIsDrawn)
{
    addSound(0, 0);
    drawWhenBuilt(0);
    struct Case {
        const char* what;
        int display, hideName, absolute, hidden;
        const char* brush; // of the columns; null: no waveform
        bool name;
    };
    const Case cases[] = {
        { "default", 1, 0, 0, 0, "ObjectWaveform1", true },
        { "names hidden over waveforms", 1, 1, 0, 0, "ObjectWaveform0", false },
        { "absolute values", 1, 0, 1, 0, "ObjectWaveform1", true },
        { "waveforms off", 0, 1, 0, 0, nullptr, true },
        { "hidden layer", 1, 1, 0, 1, nullptr, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->displayWaveform = c.display;
        view->hideObjectNameWaveform = c.hideName;
        view->displayAbsoluteWaveform = c.absolute;
        scene().getLayerSlot(0).layer->hide = uint8_t(c.hidden);
        RecordingCanvas canvas;
        area->drawLayer(canvas, 0);
        const auto shown = columns(canvas, "ObjectWaveform1");
        const auto dimmed = columns(canvas, "ObjectWaveform0");
        if (!c.brush) {
            EXPECT_TRUE(shown.empty() && dimmed.empty());
        } else {
            const auto& drawn = std::string(c.brush) == "ObjectWaveform0" ? dimmed : shown;
            EXPECT_EQ(drawn.size(), 74u);
            if (c.absolute) {
                for (const auto& [x, span] : drawn)
                    EXPECT_EQ(span.second, float(view->layerHeight)) << "absolute columns stand on the bottom";
            }
        }
        EXPECT_EQ(hasText(canvas), c.name);
    }
}

TEST_F(Waveforms, PlayPositionShiftsTheWaveformAndNothingIsDrawnPastTheSound)
{
    auto object = addSound(0, 0);
    const auto whole = columns(drawWhenBuilt(0), "ObjectWaveform1");

    // Starting one second into the sound: column x now shows what column x + 30 showed.
    Effect::EffectItemNumber* position = nullptr;
    for (auto* item : object->numberItems())
        if (item->name == L"再生位置")
            position = item;
    ASSERT_NE(position, nullptr);
    position->setValue(1.0, 0);
    // The object stays longer than what is left of the sound: its end draws nothing.
    RecordingCanvas shifted;
    area->drawLayer(shifted, 0);
    const auto later = columns(shifted, "ObjectWaveform1");
    ASSERT_FALSE(later.empty());
    for (const auto& [x, span] : later) {
        SCOPED_TRACE(x);
        ASSERT_LT(x, 46.0f) << "1.5 seconds of sound are left: 45 frames";
        ASSERT_TRUE(whole.count(x + 30));
        EXPECT_NEAR(span.first, whole.at(x + 30).first, 1.0f);
        EXPECT_NEAR(span.second, whole.at(x + 30).second, 1.0f);
    }
    EXPECT_GE(later.size(), 44u);
}

} // namespace

namespace {

// A movie object plays its sound through its output (映像再生): the waveform and the
// sound band show; a movie drawn as a picture only (標準描画) shows neither.
TEST_F(Waveforms, MovieObjectShowsItsSoundOnlyWhenItsOutputPlaysIt)
{
    const std::wstring movie = System::toWide(std::string(VETREL2_FIXTURES) + "/media/mjpeg.avi");
    std::shared_ptr<Edit::Object> heard;
    std::shared_ptr<Edit::Object> seen;
    {
        Edit::UpdateSection section(*service);
        section.updateLayer = true;
        heard = scene().createObject(L"動画ファイル", 0, 0, 10);
        seen = scene().createObject(L"動画ファイル", 1, 0, 10);
        seen->effects.at(1) = effects->registry->createEffect(L"標準描画");
        Edit::EffectManager::resizeItemValues(*seen->effects[1], seen->sectionCount());
        for (auto* object : { heard.get(), seen.get() }) {
            Edit::EditCommand::sendEditEvent(section, *object, Effect::EffectEvent::fileGiven, nullptr, 0, movie);
            object->effects.front()->updateItemState();
        }
    }
    view->refreshObjects();
    ASSERT_EQ(heard->end, 35) << "1.2 seconds at 30 frames per second";
    const RecordingCanvas sound = drawWhenBuilt(0);
    EXPECT_EQ(columns(sound, "ObjectWaveform1").size(), 35u);
    const float bandTop = float((view->layerHeight + 5) / 2 + 1);
    EXPECT_EQ(sound.find("vgradient", bandTop).size(), 1u) << "the sound band under the body";

    RecordingCanvas picture;
    area->drawLayer(picture, 1);
    EXPECT_TRUE(columns(picture, "ObjectWaveform1").empty());
    EXPECT_TRUE(picture.find("vgradient", float(view->layerHeight) + bandTop).empty());
}

} // namespace
