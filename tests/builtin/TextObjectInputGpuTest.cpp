// The text input: script blocks, font and alignment handed to the text drawing, the
// object's name from its text, auto-scroll, and text files in UTF-8 or CP932.
#include "builtin/input/TextObjectInput.h"

#include <gtest/gtest.h>

#include <fstream>

#include "builtin/common/EffectNotice.h"
#include "edit/EditEvent.h"
#include "effect/context/VideoContext.h"
#include "foundation/Exception.h"
#include "foundation/StringHelper.h"
#include "media/FontManager.h"
#include "media/MediaGpuFixture.h"
#include "media/ResourceBuffer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// Drives a text input through text expansion, drawing, naming and file events, and checks the
// text, image, draw record, log or notice that results. The drawing tests share one video context
// over a 120-frame object at 30 frames per second; a test sets parameters on a fresh input, moves
// the context if time matters, and calls inputVideo, which returns the image and leaves its centre
// in the context's draw record. The script runner and the error poster are set through static
// calls and outlive an input, so each has to be cleared after use. Naming and file loading run
// without the GPU fixture.
class TextObjectInputGpuTest : public MediaTest::MediaGpuFixture {
protected:
    void SetUp() override
    {
        MediaTest::MediaGpuFixture::SetUp();
        // A skipped test still reaches TearDown, with fonts null; resetting it there does nothing.
        if (IsSkipped())
            return;
        fonts = std::make_unique<System::Singleton<Media::FontManager>::Hold>("en-US", L"Noto Sans CJK JP");
        section.object = &object;
        section.position = object.locate(0);
        section.sceneRate = 30;
        section.sceneScale = 1;
    }
    void TearDown() override
    {
        // The runner is shared by every input, so one left in place would reach later tests.
        Effect::TextObjectInput::setScriptRunner({});
        fonts.reset();
        MediaTest::MediaGpuFixture::TearDown();
    }
    bool needsShaderSet() const override { return false; }

    void at(double frame)
    {
        // Frame and position use the truncated frame while time keeps the fraction: 119.99 gives
        // frame 119 and time 119.99.
        section.frame = static_cast<int>(frame);
        section.time = frame;
        section.position = object.locate(section.frame);
    }

    std::unique_ptr<System::Singleton<Media::FontManager>::Hold> fonts;
    // Frames 0 to 119 last four seconds at 30 frames per second. The context keeps a pointer to
    // this member.
    Effect::ObjectFrames object { 0, 119, {} };
    Effect::VideoContext section;
};

TEST_F(TextObjectInputGpuTest, ScriptBlocksAreReplacedByWhatTheyPrint)
{
    // The runner gets the block without its <? and ?> marks, so "<?=10*3?>" arrives as "=10*3".
    Effect::TextObjectInput::setScriptRunner(
        [](Effect::TextObjectInput&, Effect::RenderContext*, const std::wstring& block) {
            if (block == L"=10*3")
                return std::wstring(L"30");
            throw System::Exception("script", "attempt to call a nil value");
        });
    Effect::TextObjectInput input;
    input.text.text = L"Score <?=10*3?>";
    EXPECT_EQ(input.expandText(&section), L"Score 30");

    // The capture has to exist before the expansion that logs. A block that throws expands to
    // nothing and the text around it stays.
    TestSupport::LogCapture log;
    input.text.text = L"a<?error()?>b";
    EXPECT_EQ(input.expandText(&section), L"ab");
    bool warned = false;
    for (const auto& line : log.lines())
        warned = warned || (line.type == "WARN" && line.text.find("script exception:") != std::string::npos);
    EXPECT_TRUE(warned);
}

TEST_F(TextObjectInputGpuTest, TextIsDrawnAboutTheAlignmentsOrigin)
{
    Effect::TextObjectInput input;
    EXPECT_FALSE(input.inputVideo(section)); // empty text
    input.text.text = L"テキスト";
    struct Case {
        int32_t alignment;
        float x, y; // the centre as a share of the image size
    };
    // A centre of -0.5 puts a 100-pixel-wide image's cx at -50. The value 15 gives the same
    // placement as 0.
    for (const Case& c :
        { Case { 0, -0.5f, -0.5f }, Case { 4, 0, 0 }, Case { 8, 0.5f, 0.5f }, Case { 15, -0.5f, -0.5f } }) {
        input.alignment.value = c.alignment;
        const auto image = input.inputVideo(section);
        ASSERT_TRUE(image);
        EXPECT_FLOAT_EQ(section.drawRecord.cx, static_cast<float>(image->width) * c.x) << c.alignment;
        EXPECT_FLOAT_EQ(section.drawRecord.cy, static_cast<float>(image->height) * c.y) << c.alignment;
    }
}

TEST_F(TextObjectInputGpuTest, AFontThatIsNotInstalledIsAClearError)
{
    struct Case {
        const char* read; // the family a project file names; null: a value outside the list
        const char* named;
    };
    for (const Case& c : { Case { nullptr, "(no font)" }, Case { "Family Only Elsewhere", "Family Only Elsewhere" } }) {
        Effect::TextObjectInput input;
        input.text.text = L"a";
        if (c.read)
            input.font.fromString(c.read);
        else
            input.font.value = 100000;
        try {
            input.inputVideo(section);
            // Reached only if nothing was thrown; the failure is not fatal, so the other case
            // still runs.
            ADD_FAILURE() << c.named;
        } catch (const System::Exception& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("the chosen font is not installed."), std::string::npos) << what;
            EXPECT_NE(what.find(c.named), std::string::npos) << what;
            // The wording of a failed map lookup must not reach the user.
            EXPECT_EQ(what.find("map<K, T>"), std::string::npos) << what;
        }
    }
}

TEST_F(TextObjectInputGpuTest, AutoScrollMovesTheTopRowsOut)
{
    Effect::TextObjectInput input;
    // Four lines over four seconds: at frame 30 a quarter has scrolled out, leaving 0.75 of the
    // height.
    input.text.text = L"一\n二\n三\n四";
    const auto full = input.inputVideo(section);
    ASSERT_TRUE(full);
    input.autoScroll.value = 1;
    at(30); // one second of four
    const auto scrolled = input.inputVideo(section);
    ASSERT_TRUE(scrolled);
    EXPECT_EQ(scrolled->width, full->width);
    EXPECT_NEAR(static_cast<double>(scrolled->height), full->height * 0.75, 1.0);
    at(119.99);
    const auto last = input.inputVideo(section);
    // At 119.99 of 120 frames almost nothing is left, so either no image or a sliver of two rows
    // passes.
    EXPECT_TRUE(!last || last->height <= 2);
}

TEST(TextObjectInputTest, DisplayNameIsTheTextsBeginning)
{
    Effect::TextObjectInput input;
    // 150 characters with the newline, cut to the first 100 plus dots.
    input.text.text = std::wstring(149, L'x') + L"\n";
    std::wstring expected = std::wstring(100, L'x') + L"...";
    EXPECT_EQ(std::wstring(input.getDisplayName()), expected);
    Effect::TextObjectInput lines;
    // A newline shows as the return symbol and a tab as a space, keeping the name on one line.
    lines.text.text = L"a\nb\tc";
    EXPECT_EQ(std::wstring(lines.getDisplayName()), L"a\u23CEb c");
}

TEST(TextObjectInputTest, TextFilesLoadAsUtf8OrCp932)
{
    TestSupport::TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* text;
    };
    // The CP932 bytes start with 0x93, which cannot begin a UTF-8 sequence, so the two encodings
    // can be told apart.
    const Case cases[] = {
        { "utf8.txt", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", L"日本語" },
        { "sjis.txt", "\x93\xFA\x96\x7B\x8C\xEA", L"日本語" },
        { "ascii.txt", "plain\ntext", L"plain\ntext" },
    };
    // A file arrives as the edit's file event, as when it is dropped on the object.
    const auto give = [&](Effect::TextObjectInput& input, const std::string& name) {
        Edit::EditEvent dropped;
        dropped.code = Effect::EffectEvent::fileGiven;
        dropped.fileName = System::toWide(folder.file(name));
        return input.onEvent(dropped);
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the input reads them. Binary mode keeps the newline as written.
        std::ofstream(folder.file(c.name), std::ios::binary) << c.bytes;
        Effect::TextObjectInput input;
        EXPECT_TRUE(give(input, c.name)) << c.name;
        EXPECT_EQ(input.text.text, c.text) << c.name;
    }
    std::wstring notice;
    // The poster captures a local by reference, so it is cleared below before that local goes
    // away.
    Effect::EffectNotice::setErrorPoster([&](const std::wstring& text) { notice = text; });
    Effect::TextObjectInput input;
    EXPECT_FALSE(give(input, "missing.txt"));
    EXPECT_EQ(notice, L"ファイルの読み込みに失敗しました");
    Effect::EffectNotice::setErrorPoster({});
    // The extension matches whatever its case, but has to match whole: ".text" is refused.
    EXPECT_TRUE(input.isSupportedFile(L"a/B.TXT"));
    EXPECT_FALSE(input.isSupportedFile(L"a/b.text"));
}

} // namespace
