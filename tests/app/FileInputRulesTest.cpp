// What a dropped file becomes, through the real input service and its built-in readers
// on the fixture files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/FileInputRules.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "plugin/InputService.h"
#include "support/TempFolder.h"

namespace {

std::wstring fixture(const char* path) { return System::toWide(std::string(VETREL2_FIXTURES "/") + path); }

class FileInputRulesTest : public testing::Test {
protected:
    System::IniFile store;
    Plugin::InputService input { store, {} };
    App::FileInputRules rules { input };
    // The extension maps are built once every reader is registered, as at start-up.
    void SetUp() override { input.updateExtTypeList(); }
    TestSupport::TempFolder folder { "vetrel2-file-rules" };
};

TEST_F(FileInputRulesTest, EachKindOfFileGetsItsInputEffect)
{
    const std::string text = folder.file("NOTE.TXT");
    std::ofstream(text) << "hello";
    const std::string unknown = folder.file("data.xyz");
    std::ofstream(unknown) << "hello";
    const std::string brokenImage = folder.file("broken.png");
    std::ofstream(brokenImage) << "not a picture";
    const struct {
        std::wstring path;
        bool objectFile;
        const wchar_t* effect;
    } cases[] = {
        { fixture("image/two-pixels.png"), true, L"画像ファイル" },
        { fixture("media/rgb24.avi"), true, L"動画ファイル" },
        { fixture("media/pcm16.wav"), true, L"音声ファイル" },
        { fixture("svg/mono.svg"), true, L"図形" },
        { fixture("model/squares.obj"), true, L"モデルファイル" },
        // The extension is compared lower-cased, and a text file is never opened.
        { System::toWide(text), true, L"テキスト" },
        { System::toWide(unknown), false, L"" },
        // An image extension whose file no reader opens becomes nothing.
        { System::toWide(brokenImage), true, L"" },
        { fixture("svg/malformed.svg"), true, L"" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(System::toNarrow(entry.path));
        EXPECT_EQ(rules.isObjectFile(entry.path), entry.objectFile);
        EXPECT_EQ(rules.inputEffectNameForFile(entry.path), entry.effect);
    }
}

TEST_F(FileInputRulesTest, MediaInfoTellsTheStreamsOfTheFile)
{
    const auto movie = rules.openMediaFile(fixture("media/rgb24.avi"));
    ASSERT_TRUE(movie);
    EXPECT_TRUE(movie->hasVideo);
    EXPECT_EQ(movie->width, 32);
    EXPECT_EQ(movie->height, 16);
    EXPECT_EQ(double(movie->rate) / movie->scale, 10.0);
    const auto sound = rules.openMediaFile(fixture("media/pcm16.wav"));
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->hasVideo);
    EXPECT_TRUE(sound->hasAudio);
    EXPECT_GT(sound->audioRate, 0);
    EXPECT_FALSE(rules.openMediaFile(fixture("svg/mono.svg")));
}

} // namespace
