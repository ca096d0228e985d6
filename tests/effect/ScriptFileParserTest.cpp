// Script files: one script named after the file, or one per '@' line.
#include <gtest/gtest.h>

#include <filesystem>

#include "effect/script/ScriptFileParser.h"
#include "foundation/StringHelper.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using Effect::ScriptFileParser;

// Checks how script files are cut into named blocks. Expected pairs a block name with its text,
// and expectBlocks compares a whole result with such a list in order. The tests first split text
// in memory, then load files from a temporary folder, where the file name decides about splitting,
// and end with the legacy code page and files that give nothing.
struct Expected {
    const wchar_t* name;
    const char* text;
};

void expectBlocks(const std::vector<ScriptFileParser::Block>& blocks, std::initializer_list<Expected> expected)
{
    // The loop indexes blocks by the expected entries, so the counts must agree first. A failure
    // here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(blocks.size(), expected.size());
    size_t i = 0;
    for (const Expected& e : expected) {
        EXPECT_EQ(blocks[i].name, e.name) << i;
        EXPECT_EQ(blocks[i].text, e.text) << i;
        ++i;
    }
}

TEST(ScriptFileParser, SplitsByAtLines)
{
    // Mixes all three line endings, which end an '@' line alike and stay as they are inside a
    // block. Text before the first '@' line and text under a blank name are dropped, and blanks
    // around a name are trimmed.
    const std::string text = "-- head\n@ Wave \r\nline1\r\n@Spin\rx\r@  \nlost\n@Empty\n@Last\nend";
    expectBlocks(ScriptFileParser::parse(text, L"@set", true),
        { { L"Wave@set", "line1\r\n" }, { L"Spin@set", "x\r" }, { L"Empty@set", "" }, { L"Last@set", "end" } });
    expectBlocks(ScriptFileParser::parse(text, L"", true),
        { { L"Wave", "line1\r\n" }, { L"Spin", "x\r" }, { L"Empty", "" }, { L"Last", "end" } });
    // Without splitting, the whole text is one block, even an empty text; with splitting, an empty
    // text gives no block.
    expectBlocks(ScriptFileParser::parse(text, L"plain", false), { { L"plain", text.c_str() } });
    expectBlocks(ScriptFileParser::parse("", L"plain", false), { { L"plain", "" } });
    EXPECT_TRUE(ScriptFileParser::parse("", L"", true).empty());
}

TEST(ScriptFileParser, ReadsFilesByTheirNames)
{
    TestSupport::TempFolder folder;
    // The file name has no leading '@', so the '@' line stays part of the text.
    const std::string plain = folder.write("Ripple.obj2", "@Not a split\nobj.ox = 1\n");
    expectBlocks(ScriptFileParser::loadScriptFile(System::toWide(plain), false, false),
        { { L"Ripple", "@Not a split\nobj.ox = 1\n" } });
    const std::string split = folder.write("@Pack.anm2", "@One\nreturn 1\n@Two\nreturn 2\n");
    // The leading '@' of the file name turns splitting on, and the name without its extension
    // follows each script name.
    expectBlocks(ScriptFileParser::loadScriptFile(System::toWide(split), false, false),
        { { L"One@Pack", "return 1\n" }, { L"Two@Pack", "return 2\n" } });
    // The last argument leaves that ending off.
    expectBlocks(ScriptFileParser::loadScriptFile(System::toWide(split), false, true),
        { { L"One", "return 1\n" }, { L"Two", "return 2\n" } });
}

TEST(ScriptFileParser, OldFilesAreDecodedFromTheLegacyCodePage)
{
    TestSupport::TempFolder folder;
    // "あ" in the legacy code page, then in UTF-8.
    const std::string path = folder.write("@Old.obj", "@\x82\xa0\n-- \x82\xa0\n");
    // Both the name and the text are converted.
    expectBlocks(ScriptFileParser::loadScriptFile(System::toWide(path), true, false),
        { { L"\u3042@Old", "-- \xe3\x81\x82\n" } });
}

TEST(ScriptFileParser, AMissingFileGivesNothingQuietlyAnUnreadableOneIsLogged)
{
    {
        // The built-in collections are optional: not made yet is no fault.
        TestSupport::LogCapture log;
        EXPECT_TRUE(ScriptFileParser::loadScriptFile(L"/nonexistent/none.obj2", false, false).empty());
        for (const auto& line : log.lines())
            EXPECT_TRUE(line.type != "WARN" && line.type != "ERROR") << line.text;
    }
    TestSupport::TempFolder folder;
    // A folder exists under the name but cannot be read as a file, which brings about a read
    // failure.
    std::filesystem::create_directory(folder.file("folder.obj2"));
    TestSupport::LogCapture log;
    EXPECT_TRUE(ScriptFileParser::loadScriptFile(System::toWide(folder.file("folder.obj2")), false, false).empty());
    EXPECT_TRUE(log.contains("WARN", "script file load faild."));
}

} // namespace
