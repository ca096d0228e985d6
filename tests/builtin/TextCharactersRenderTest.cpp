// The text input's per-character mode, its characters on the movement path and the
// length fit, rendered through the real scene walk, filters and output.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "builtin/RecordingFilter.h"
#include "builtin/TextRenderFixture.h"
#include "builtin/input/TextObjectInput.h"
#include "edit/EditEvent.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/context/VideoContext.h"
#include "effect/movement/MovementList.h"
#include "effect/output/BasicOutput.h"
#include "foundation/Singleton.h"
#include "media/FontManager.h"
#include "media/GoldenImage.h"
#include "render/RenderHarness.h"

namespace {

using RenderTest::RenderHarness;

using BuiltinTest::RecordingFilter;
using Seen = RecordingFilter::Seen;

// The input and the recorder belong to the latest addText call and are shared with its object, so
// a test can change items or read the recorded calls between renders without building the object
// again.
class TextCharactersRenderTest : public BuiltinTest::TextRenderFixture {
protected:
    // A text object with the standard output and a recording filter after the input.
    std::shared_ptr<Edit::Object> addText(RenderHarness& h, int start, int end, const std::wstring& text, float size)
    {
        std::shared_ptr<Edit::Object> object;
        h.change([&](Edit::Scene& s) {
            object = s.addObject(0, start, end);
            input = std::make_shared<Effect::TextObjectInput>();
            input->text.text = text;
            recorder = std::make_shared<RecordingFilter>();
            object->effects.push_back(input);
            object->effects.push_back(std::make_shared<Effect::VideoOutput>());
            object->effects.push_back(recorder);
            // The values are sized after all three effects are in the list, and the size item is
            // set only afterwards.
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
            RenderHarness::set(input->size, size);
        });
        return object;
    }

    // The box around every pixel with some ink.
    struct Box {
        // The start values describe an empty box: the first inked pixel replaces all four, and a
        // right edge still at −1 means that no ink was found.
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    };
    // The edges are inclusive pixel positions. Pixels with an alpha of 0.25 or less are passed
    // over, so faint antialiased borders do not widen the box.
    static Box inkBox(const RenderTest::Frame& frame)
    {
        Box box;
        for (uint32_t y = 0; y < frame.height; ++y)
            for (uint32_t x = 0; x < frame.width; ++x)
                if (frame.at(x, y)[3] > 0.25f) {
                    box.left = std::min(box.left, static_cast<int>(x));
                    box.top = std::min(box.top, static_cast<int>(y));
                    box.right = std::max(box.right, static_cast<int>(x));
                    box.bottom = std::max(box.bottom, static_cast<int>(y));
                }
        return box;
    }

    std::shared_ptr<Effect::TextObjectInput> input;
    std::shared_ptr<RecordingFilter> recorder;
};

TEST_F(TextCharactersRenderTest, EachCharacterRunsTheFiltersWithItsIndexAndDelay)
{
    auto& h = harness(320, 96);
    addText(h, 0, 89, L"あいうえおか", 32);
    input->separateObjects.value = 1;
    RenderHarness::set(input->displaySpeed, 10);

    struct Case {
        int frame;
        size_t shown; // characters appear every tenth of a second
    };
    // Ten characters a second are three frames apart, as the expected offsets say. At frame 7
    // those due at 0, 3 and 6 are out, which makes three; by frame 30 all six are, the last having
    // been due at 15.
    for (const Case c : { Case { 0, 1 }, Case { 7, 3 }, Case { 30, 6 } }) {
        // The recorder adds to its list with every render, so it is emptied to count the calls of
        // one frame alone.
        recorder->seen.clear();
        h.render(c.frame);
        ASSERT_EQ(recorder->seen.size(), c.shown) << c.frame;
        for (size_t i = 0; i < c.shown; ++i) {
            const Seen& s = recorder->seen[i];
            EXPECT_EQ(s.index, static_cast<int>(i));
            // The count is that of the whole text, even while only some of its characters are
            // shown.
            EXPECT_EQ(s.count, 6);
            EXPECT_EQ(s.frameOffset, static_cast<int>(i) * 3) << "frame " << c.frame << " character " << i;
            EXPECT_FALSE(s.resolved);
            if (i > 0) {
                // These characters are as wide as the text size, so neighbours stand 32 apart on
                // one line.
                EXPECT_NEAR(s.x - recorder->seen[i - 1].x, 32, 0.5) << i;
                EXPECT_FLOAT_EQ(s.y, recorder->seen[0].y);
            }
        }
    }
}

TEST_F(TextCharactersRenderTest, CharactersLandWhereTheWholeTextIsDrawn)
{
    auto& h = harness(320, 96);
    addText(h, 0, 29, L"文字毎に", 40);
    struct Case {
        int32_t alignment;
        bool vertical;
    };
    for (const Case c : { Case { 0, false }, Case { 4, false }, Case { 8, false }, Case { 13, true } }) {
        input->alignment.value = c.alignment;
        // The same text is drawn once in one piece and once by character; each edge of the two ink
        // boxes may differ by one pixel at most.
        input->separateObjects.value = 0;
        const Box whole = inkBox(h.render(0));
        input->separateObjects.value = 1;
        const RenderTest::Frame frame = h.render(0);
        const Box apart = inkBox(frame);
        // Two empty boxes would agree with each other, so the whole text must have left some ink
        // before the comparison means anything.
        ASSERT_GE(whole.right, 0) << c.alignment;
        EXPECT_NEAR(apart.left, whole.left, 1) << c.alignment;
        EXPECT_NEAR(apart.top, whole.top, 1) << c.alignment;
        EXPECT_NEAR(apart.right, whole.right, 1) << c.alignment;
        EXPECT_NEAR(apart.bottom, whole.bottom, 1) << c.alignment;
        if (c.alignment == 4) {
            EXPECT_TRUE(MediaTest::matchesGolden("text-object-per-character", frame, 0.06f));
        }
    }
}

TEST_F(TextCharactersRenderTest, CharactersFollowTheMovementPath)
{
    auto& h = harness(320, 240);
    const auto object = addText(h, 0, 60, L"ABCDEF", 32);
    input->separateObjects.value = 1;
    input->onMovePath.value = 1;
    auto& output = RenderHarness::outputOf(*object);
    const auto linear = Effect::MovementList::find(L"直線移動");

    struct Case {
        const char* name;
        int32_t alignment;
        float x0, y0, x1, y1;
        float rotation; // degrees; vertical lines run down their path
    };
    // Horizontal text turns with the path, so the diagonal gives atan2(200, 200) = 45 degrees.
    // Vertical text is turned by the path's direction less 90: a path straight down gives 90 − 90
    // = 0, one to the right 0 − 90 = −90.
    for (const Case c : { Case { "across", 4, -120, 0, 120, 0, 0 }, Case { "diagonal", 4, -100, -100, 100, 100, 45 },
             Case { "still", 4, 30, 20, 30, 20, 0 }, Case { "vertical-down", 13, 0, -100, 0, 100, 0 },
             Case { "vertical-across", 13, -100, 0, 100, 0, -90 } }) {
        input->alignment.value = c.alignment;
        h.change([&](Edit::Scene&) {
            output.x.movement = linear;
            output.y.movement = linear;
            // Each coordinate needs room for two values, the path's start and its end, before
            // indices 0 and 1 are set.
            output.x.resizeValues(2);
            output.y.resizeValues(2);
            output.x.setValue(c.x0, 0);
            output.x.setValue(c.x1, 1);
            output.y.setValue(c.y0, 0);
            output.y.setValue(c.y1, 1);
        });
        recorder->seen.clear();
        // Only frame 0 is rendered: the characters are spread over the path at once, not carried
        // along it as time passes.
        const RenderTest::Frame frame = h.render(0);
        ASSERT_EQ(recorder->seen.size(), 6u) << c.name;
        // For the path that holds still atan2(0, 0) is 0, so along and across are then plainly the
        // x and y distances from its point.
        const float direction = std::atan2(c.y1 - c.y0, c.x1 - c.x0);
        // Lower than any place on the path, so the first character passes the growth check.
        float previous = -1e9f;
        for (const Seen& s : recorder->seen) {
            EXPECT_TRUE(s.resolved) << c.name;
            EXPECT_NEAR(s.rz, c.rotation, 0.5) << c.name << " " << s.index;
            // On the path, each character's place follows its share of the text and
            // lies on the path's line (the line's middle, within the text's rounding).
            const float along = (s.x - c.x0) * std::cos(direction) + (s.y - c.y0) * std::sin(direction);
            // Both values are the offset from the path's start turned back by its direction. On
            // the diagonal a character at (0, 0) is offset by (100, 100), which gives along 141.4
            // and across 0.
            const float across = -(s.x - c.x0) * std::sin(direction) + (s.y - c.y0) * std::cos(direction);
            EXPECT_NEAR(across, 0, 1.5) << c.name << " " << s.index;
            if (c.x0 != c.x1 || c.y0 != c.y1) {
                EXPECT_GT(along, previous) << c.name << " " << s.index;
                EXPECT_GE(along, -1) << c.name;
                // The last character may not pass the path's end, 282.8 for the diagonal, by more
                // than one pixel of rounding.
                EXPECT_LE(along, std::hypot(c.x1 - c.x0, c.y1 - c.y0) + 1) << c.name;
            } else {
                EXPECT_NEAR(along, 0, 1.5) << c.name; // a path that holds still stacks them
            }
            previous = along;
        }
        if (std::string(c.name) == "diagonal") {
            EXPECT_TRUE(MediaTest::matchesGolden("text-object-on-path", frame, 0.06f));
        }
    }
}

TEST_F(TextCharactersRenderTest, TheLengthFitFollowsTheTimeTheTextNeeds)
{
    auto& h = harness(64, 48);
    // Frames 10 to 19 are both included, which makes a length of ten.
    const auto object = addText(h, 10, 19, L"", 20);
    input->fitLength.value = 1;
    RenderHarness::set(input->displaySpeed, 10);
    struct Case {
        const wchar_t* text;
        int frames; // the object's length after the fit; 10 is the length it starts with
    };
    // Five characters have four steps of three frames between them, so 12 frames. The wait of one
    // second adds 30 and gives 42; the wait of two adds 60 and gives 72, even though it follows
    // the last character. An empty text leaves the length alone.
    for (const Case c : { Case { L"あいうえお", 12 }, Case { L"あい<w1>うえお", 42 }, Case { L"あいうえお<w2>", 72 },
             Case { L"", 10 } }) {
        // Each case starts again from ten frames, so the length left by the one before cannot pass
        // for its result.
        h.change([&](Edit::Scene& s) { s.changeObjectLength(*object, 10, false); });
        input->text.text = c.text;
        Edit::UpdateSection section(h.edit());
        // The event is built by hand and given straight to the input. It holds plain pointers, so
        // the section and the object have to outlive the call.
        Edit::EditEvent event;
        event.code = Effect::EffectEvent::itemChanged;
        event.item = &input->text;
        event.section = &section;
        event.object = object.get();
        input->onEvent(event);
        EXPECT_EQ(object->start, 10) << c.text;
        EXPECT_EQ(object->end - object->start + 1, c.frames) << c.text;
    }

    // Without a constant speed or with middle points the object keeps its length.
    input->text.text = L"あいうえお";
    // The same text was fitted to 12 frames above. With a moving speed the event is refused and
    // the ten frames left by the last case remain.
    input->displaySpeed.movement = Effect::MovementList::find(L"直線移動");
    Edit::UpdateSection section(h.edit());
    Edit::EditEvent event;
    event.code = Effect::EffectEvent::endMoved;
    event.section = &section;
    event.object = object.get();
    EXPECT_FALSE(input->onEvent(event));
    EXPECT_EQ(object->end - object->start + 1, 10);
}

} // namespace
