// Files given to the movie and audio inputs: the object's length and play range follow
// the media as the real readers describe it; a file no reader takes is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BadWaveFiles.h"
#include "builtin/common/EffectNotice.h"
#include "builtin/input/AudioFileInput.h"
#include "builtin/input/ImageFileInput.h"
#include "builtin/input/MovieFileInput.h"
#include "edit/EditEvent.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "render/CacheService.h"
#include "support/TempFolder.h"

namespace {

std::wstring fixture(const char* name) { return System::toWide(std::string(VETREL2_FIXTURES) + "/media/" + name); }

class MediaFileInputEventTest : public ::testing::Test {
protected:
    MediaFileInputEventTest()
        : service_(store_, {})
    {
        service_.updateExtTypeList();
        caches_ = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(
            std::make_shared<Plugin::InputServiceAccess>(
                service_, [this](const std::wstring& text) { told_.push_back(text); }),
            settings_);
        Edit::UpdateSection section(edit_);
        auto scene = edit_.project.getOrCreateScene(0);
        scene->videoRate = 10; // the fixtures' rate: a frame of media is a frame of the scene
        scene->videoScale = 1;
        edit_.setCurrentScene(0);
    }

    // An object of frames 0 … 99 with input as its effect, then the event sent to it.
    template <class Input>
    std::shared_ptr<Edit::Object> send(const std::shared_ptr<Input>& input, double speed, Edit::EditEvent event)
    {
        Edit::UpdateSection section(edit_);
        auto object = section.scene->addObject(0, 0, 99);
        Edit::EffectManager::resizeItemValues(*input, object->sectionCount());
        object->effects.push_back(input);
        input->speed.setValue(speed, 0);
        input->speed.setValue(speed, 1);
        section.scene->updateLayer();
        event.section = &section;
        event.object = object.get();
        event.effect = input;
        input->onEvent(event);
        return object;
    }

    System::IniFile store_, settings_;
    Plugin::InputService service_;
    std::vector<std::wstring> told_; // what the input access told the user
    std::unique_ptr<System::Singleton<Cache::CacheService>::Hold> caches_;
    Edit::EditService edit_ { nullptr, nullptr, nullptr };
};

TEST_F(MediaFileInputEventTest, GivenFileSetsTheWholeMediaAndTheLengthAtTheSpeed)
{
    struct Case {
        double speed;
        int length; // frames of the object afterwards
    };
    // 12 frames of media: at half speed 24 frames; below a tenth of normal speed the
    // length stays.
    for (const Case c : { Case { 100, 12 }, Case { 50, 24 }, Case { 200, 6 }, Case { -100, 12 }, Case { 5, 100 } }) {
        SCOPED_TRACE(c.speed);
        Edit::EditEvent event;
        event.code = Effect::EffectEvent::fileGiven;
        event.fileName = fixture("rgb24.avi");
        auto input = std::make_shared<Effect::MovieFileInput>();
        input->MovieLoad::playPosition.setValue(0.5, 0);
        auto object = send(input, c.speed, event);
        EXPECT_EQ(input->file.path, fixture("rgb24.avi"));
        EXPECT_EQ(object->end - object->start + 1, c.length);
        EXPECT_DOUBLE_EQ(input->MovieLoad::playPosition.valueAt(0), 0.0);
        EXPECT_NEAR(input->MovieLoad::playPosition.valueAt(1), 1.2, 0.001);
    }
    // 音声付き follows the file's sound.
    for (const auto& [file, withAudio] : { std::pair { "rgb24.avi", 0 }, std::pair { "mjpeg.avi", 1 } }) {
        Edit::EditEvent given;
        given.code = Effect::EffectEvent::fileGiven;
        given.fileName = fixture(file);
        auto input = std::make_shared<Effect::MovieFileInput>();
        send(input, 100, given);
        EXPECT_EQ(input->withAudio.value, withAudio) << file;
    }
    // The audio input measures the media by its samples: 2.5 s.
    Edit::EditEvent event;
    event.code = Effect::EffectEvent::fileGiven;
    event.fileName = fixture("pcm16.wav");
    auto object = send(std::make_shared<Effect::AudioFileInput>(), 100, event);
    EXPECT_EQ(object->end - object->start + 1, 25);
}

TEST_F(MediaFileInputEventTest, FileNoReaderTakesIsEmptiedWithTheError)
{
    std::vector<std::wstring> errors;
    Effect::EffectNotice::setErrorPoster([&](const std::wstring& text) { errors.push_back(text); });
    auto input = std::make_shared<Effect::MovieFileInput>();
    input->file.setFilePath(fixture("alaw.s16")); // raw samples: no reader knows them
    Edit::EditEvent event;
    event.code = Effect::EffectEvent::itemChanged;
    event.item = &input->file;
    auto object = send(input, 100, event);
    Effect::EffectNotice::setErrorPoster(nullptr);
    EXPECT_TRUE(input->file.path.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(
        errors[0].rfind(
            L"このファイルには対応していません\n\n[Note]\n" + fixture("alaw.s16") + L"\nnot supported file.\n", 0),
        0u)
        << System::toNarrow(errors[0]);
    EXPECT_EQ(object->end - object->start + 1, 100);
}

// A bad file chosen in the sound or movie row: one message, the program's own with the
// file and why it did not open as its note; the object keeps its length and play range.
TEST_F(MediaFileInputEventTest, ABadFileChosenInTheRowSaysWhyAndChangesNothingElse)
{
    TestSupport::TempFolder folder;
    struct Case {
        std::string name;
        bool movie; // the movie row, else the sound row
        std::wstring path;
        std::string reason;
    };
    std::vector<Case> cases;
    for (const auto& bad : TestSupport::badWaveFiles())
        cases.push_back({ bad.name, false, System::toWide(bad.make(folder)), bad.reason });
    cases.push_back({ "sound in the movie row", true, fixture("pcm16.wav"), "not supported file." });
    cases.push_back({ "a silent movie in the sound row", false, fixture("rgb24.avi"), "file is no audio." });
    // Chooses the case's file in the input's row; what the user was told.
    const auto choose = [this](const auto& input, Effect::EffectItemNumber& position, const Case& c) {
        std::vector<std::wstring> errors;
        Effect::EffectNotice::setErrorPoster([&](const std::wstring& text) { errors.push_back(text); });
        position.setValue(0.5, 0);
        input->file.setFilePath(c.path);
        Edit::EditEvent event;
        event.code = Effect::EffectEvent::itemChanged;
        event.item = &input->file;
        auto object = this->send(input, 100, event);
        Effect::EffectNotice::setErrorPoster(nullptr);
        EXPECT_TRUE(input->file.path.empty());
        EXPECT_EQ(object->end - object->start + 1, 100);
        EXPECT_DOUBLE_EQ(position.valueAt(0), 0.5);
        return errors;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> errors;
        if (c.movie) {
            auto movie = std::make_shared<Effect::MovieFileInput>();
            errors = choose(movie, movie->MovieLoad::playPosition, c);
        } else {
            auto sound = std::make_shared<Effect::AudioFileInput>();
            errors = choose(sound, sound->AudioLoad::playPosition, c);
        }
        ASSERT_EQ(errors.size(), 1u);
        const std::wstring start
            = L"このファイルには対応していません\n\n[Note]\n" + c.path + L"\n" + System::toWide(c.reason);
        EXPECT_EQ(errors[0].rfind(start, 0), 0u) << System::toNarrow(errors[0]);
        EXPECT_TRUE(told_.empty()) << System::toNarrow(told_.front());
    }
}

// A damaged picture chosen in the file row: one message, the program's own with the
// reader's words as its note, and no second one when a frame asks for the file later.
TEST_F(MediaFileInputEventTest, ADamagedPictureChosenInTheFileRowIsToldOnceInWords)
{
    TestSupport::TempFolder folder;
    const std::wstring png
        = System::toWide(folder.write("damaged.png", std::string("\x89PNG\r\n\x1a\n", 8) + "no chunks at all"));
    std::vector<std::wstring> errors;
    Effect::EffectNotice::setErrorPoster([&](const std::wstring& text) { errors.push_back(text); });
    Effect::ImageFileInput input;
    input.assignFile(png);
    Edit::EditEvent event;
    event.code = Effect::EffectEvent::itemChanged;
    event.item = &input.file;
    EXPECT_FALSE(input.onEvent(event));
    Effect::EffectNotice::setErrorPoster(nullptr);
    EXPECT_TRUE(input.file.path.empty());
    ASSERT_EQ(errors.size(), 1u);
    const std::wstring start = L"このファイルには対応していません\n\n[Note]\n" + png + L"\n";
    EXPECT_EQ(errors[0].rfind(start, 0), 0u) << System::toNarrow(errors[0]);
    EXPECT_GT(errors[0].find(L"\n", start.size()), start.size()) << "the reader's words follow the path";
    EXPECT_EQ(errors[0].substr(0, errors[0].find(L"[Place]")).find(L"QImageReader"), std::wstring::npos)
        << System::toNarrow(errors[0]);
    EXPECT_FALSE(
        System::Singleton<Cache::CacheService>::getInstance().sources.getInputFile(png, Cache::InputAccess::kindVideo));
    EXPECT_TRUE(told_.empty()) << System::toNarrow(told_.front());
}

TEST_F(MediaFileInputEventTest, TrimKeepsTheMediaUnderTheSameFrames)
{
    struct Case {
        const char* name;
        int32_t code;
        int newStart, newEnd; // of the object of frames 0 … 11, which plays all 1.2 s
        bool fixedRange; // the setting "FixedMovieTimeRange"
        double rangeStart, rangeEnd;
    };
    const Case cases[] = {
        { "start trimmed", Effect::EffectEvent::startMoved, 3, 11, false, 0.3, 1.2 },
        { "end trimmed", Effect::EffectEvent::endMoved, 0, 7, false, 0.0, 0.8 },
        { "start trimmed, range fixed", Effect::EffectEvent::startMoved, 3, 11, true, 0.0, 1.2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit_.fixedMovieTimeRange = c.fixedRange ? 1 : 0;
        Edit::EditEvent given;
        given.code = Effect::EffectEvent::fileGiven;
        given.fileName = fixture("rgb24.avi");
        auto input = std::make_shared<Effect::MovieFileInput>();
        auto object = send(input, 100, given);
        ASSERT_EQ(object->end, 11);
        Edit::UpdateSection section(edit_);
        Edit::EditEvent trim;
        trim.code = c.code;
        trim.number = c.code == Effect::EffectEvent::startMoved ? object->start : object->end;
        object->start = c.newStart;
        object->end = c.newEnd;
        trim.section = &section;
        trim.object = object.get();
        trim.effect = input;
        input->onEvent(trim);
        EXPECT_NEAR(input->MovieLoad::playPosition.valueAt(0), c.rangeStart, 0.001);
        EXPECT_NEAR(input->MovieLoad::playPosition.valueAt(1), c.rangeEnd, 0.001);
        EXPECT_EQ(object->start, c.newStart); // a trim is never undone by fitting the length
        EXPECT_EQ(object->end, c.newEnd);
    }
}

TEST_F(MediaFileInputEventTest, SpeedChangeFitsTheObjectToTheRange)
{
    // 1.2 s of media over 12 frames at normal speed; the length follows the new speed.
    for (const double speed : { 50.0, 200.0, -100.0, 5.0 }) {
        SCOPED_TRACE(speed);
        Edit::EditEvent given;
        given.code = Effect::EffectEvent::fileGiven;
        given.fileName = fixture("rgb24.avi");
        auto input = std::make_shared<Effect::MovieFileInput>();
        auto object = send(input, 100, given);
        ASSERT_EQ(object->end - object->start + 1, 12);
        Edit::UpdateSection section(edit_);
        input->speed.setValue(speed, 0);
        Edit::EditEvent changed;
        changed.code = Effect::EffectEvent::itemChanged;
        changed.item = &input->speed;
        changed.section = &section;
        changed.object = object.get();
        changed.effect = input;
        input->onEvent(changed);
        const int expected = speed == 5.0 ? 12 : int(12 * 100 / std::abs(speed));
        EXPECT_EQ(object->end - object->start + 1, expected);
    }
}

} // namespace
