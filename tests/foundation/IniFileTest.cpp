// The ini store: grammar, typed conversions and their located errors, saving.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "TempDataFolders.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "support/CurrentFolder.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using System::IniFile;

// Every entry as "section|key=value", and "section|" for a section without keys, sorted.
std::vector<std::string> dump(const IniFile& ini)
{
    std::vector<std::string> lines;
    for (const auto& [name, keys] : ini.sections()) {
        // Without this branch a section that has a header but no keys would disappear from the
        // dump.
        if (keys.empty())
            lines.push_back(name + "|");
        for (const auto& [key, value] : keys)
            lines.push_back(name + "|" + key + "=" + value.text);
    }
    // Sorting makes the result independent of the order in which the store keeps its sections.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Keeps only the warnings, in the order they were logged, so the message about a loaded file does
// not disturb the comparison.
std::vector<std::string> warnings(const TestSupport::LogCapture& log)
{
    std::vector<std::string> result;
    for (const auto& line : log.lines())
        if (line.type == "WARN")
            result.push_back(line.text);
    return result;
}

std::wstring wide(const std::string& text) { return System::toWide(text); }

} // namespace

TEST(IniFileGrammar, LinesFromMemory)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> entries;
        std::vector<std::string> warnings;
    };
    // Line numbers start at 1 and count empty lines. The first character decides: a blank before
    // "[t]" or ";c" makes it neither header nor comment, and without a '=' it is illegal. The
    // header test comes before the split at '=', so "[a=b]" is a section. A byte-order mark spoils
    // the first header, which leaves the following "k=v" without a section and illegal as well.
    // "[]" does create a section, but keys below it are refused.
    const Case cases[] = {
        { "plain entries", "[s]\nk=v\nx=\n", { "s|k=v", "s|x=" }, {} },
        { "only the first '=' splits", "[s]\na=b=c", { "s|a=b=c" }, {} },
        { "empty key", "[s]\n=x", { "s|=x" }, {} },
        { "blanks kept", "[s]\nk = v", { "s|k = v" }, {} },
        { "key before any section", "k=v\n[s]", { "s|" }, { "illegal format. line=1" } },
        { "blank before header and comment", "[s]\n [t]\n ;c\n;k=v", { "s|" },
            { "illegal format. line=2", "illegal format. line=3" } },
        { "empty section name", "[]\nk=v\n[s]\nm=n", { "s|m=n", "|" }, { "illegal format. line=2" } },
        { "first value wins", "[a]\nk=1\nk=2\nk=3", { "a|k=1" },
            { "parameter duplicate key? line=3", "parameter duplicate key? line=4" } },
        { "CR LF and LF alike", "[s]\r\nk=v\r\nm=n\n", { "s|k=v", "s|m=n" }, {} },
        { "empty lines are counted", "\n\n[s]\nnothing", { "s|" }, { "illegal format. line=4" } },
        { "byte-order mark is part of the first line", "\xEF\xBB\xBF[s]\nk=v\n[t]\nm=n", { "t|m=n" },
            { "illegal format. line=1", "illegal format. line=2" } },
        { "header needs both brackets", "[s]x\n[a=b]\nk=v", { "a=b|k=v" }, { "illegal format. line=1" } },
        { "header may hold blanks", "[ s ]\nk=v", { " s |k=v" }, {} },
        { "UTF-8 kept as bytes", "[\xe8\xa8\xad\xe5\xae\x9a]\n\xe3\x81\x82=\xe3\x81\x84",
            { "\xe8\xa8\xad\xe5\xae\x9a|\xe3\x81\x82=\xe3\x81\x84" }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to exist before the load, which is where the warnings are logged.
        TestSupport::LogCapture log;
        IniFile ini;
        ini.loadMemory(c.text);
        auto expected = c.entries;
        // The entries in the table stand in reading order, while dump sorts. The warnings are not
        // sorted, as their order is part of the check.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dump(ini), expected);
        EXPECT_EQ(warnings(log), c.warnings);
    }
}

TEST(IniFileGrammar, NulByteIsTextOfItsLineAndNeverEndsTheText)
{
    TestSupport::LogCapture log;
    IniFile ini;
    // The length is given because a view made from the bare literal would end at the first NUL.
    // The text has 23 bytes: 4, 6, 2, 4, 4 and 3 for its six lines.
    ini.loadText(std::string_view("[s]\nk=a\0b\n\0\nm=n\n[t]\nx=1", 23));
    EXPECT_EQ(ini.getSection("s").find("k").text, std::string("a\0b", 3));
    EXPECT_EQ(ini.getSection("s").find("m").text, "n");
    EXPECT_EQ(ini.getSection("t").find("x").text, "1");
    // A line holding just a NUL is not empty, so it is reported, and reading goes on after it.
    EXPECT_EQ(warnings(log), std::vector<std::string> { "illegal format. line=3" });
}

TEST(IniFileGrammar, ValuesRememberTheirLine)
{
    IniFile ini;
    ini.loadMemory("[s]\n\nk=v");
    const auto& value = ini.getSection("s").find("k");
    EXPECT_EQ(value.line, 3);
    // A value points back at its store, which is how errors can name the file. The store must
    // therefore outlive any use of the value's context.
    EXPECT_EQ(value.file, &ini);
    // Only pieces made by split have a parent.
    EXPECT_EQ(value.parent, nullptr);
}

// Gives each test a temporary folder of its own. write returns the wide path that IniFile expects,
// while folder.file gives the narrow form used in expected texts.
class IniFileOnDisk : public testing::Test {
protected:
    std::wstring write(const std::string& name, const std::string& bytes) { return wide(folder.write(name, bytes)); }
    TestSupport::TempFolder folder;
};

TEST_F(IniFileOnDisk, DuplicateKeyNamesFileLineSectionAndKey)
{
    std::wstring path = write("a.ini", "[a]\nk=1\nk=2\n");
    TestSupport::LogCapture log;
    IniFile ini;
    ini.loadFile(path);
    EXPECT_EQ(ini.getSection("a").find("k").text, "1");
    std::string expected
        = "ini file parameter duplicate key? file=" + folder.file("a.ini") + "(line 3) section=a key=k";
    EXPECT_EQ(warnings(log), std::vector<std::string> { expected });
}

TEST_F(IniFileOnDisk, IllegalLineNamesThePathAsGiven)
{
    std::wstring path = write("a.ini", "k=v\n[a]\n");
    TestSupport::LogCapture log;
    IniFile ini;
    ini.loadFile(path);
    EXPECT_EQ(dump(ini), std::vector<std::string> { "a|" });
    EXPECT_EQ(warnings(log),
        std::vector<std::string> { "ini file line illegal format. file=" + folder.file("a.ini") + "(line 1)" });
    // One section is counted although the first line was refused: a bad line is skipped and does
    // not end the load.
    EXPECT_TRUE(log.contains("VERBOSE", "load ini file : " + folder.file("a.ini") + " (section=1)"));
}

TEST_F(IniFileOnDisk, MergeAddsOnlyMissingKeysWithoutWarnings)
{
    std::wstring user = write("user.ini", "[c]\nk=user\n");
    std::wstring install = write("install.ini", "[c]\nk=install\nm=install\n[d]\nx=1\n");
    TestSupport::LogCapture log;
    IniFile ini;
    ini.loadFile(user);
    // The true asks for a merge: keys already present keep their value, here "user", while the
    // missing "m" and the whole section "d" are added. Within one file the repeated "k" would
    // cause a warning; between merged files it is expected and stays silent.
    ini.loadFile(install, true);
    EXPECT_EQ(dump(ini), (std::vector<std::string> { "c|k=user", "c|m=install", "d|x=1" }));
    EXPECT_TRUE(warnings(log).empty());
    EXPECT_EQ(ini.path(), user); // merging never changes the remembered path
}

TEST_F(IniFileOnDisk, MissingFileGivesAnEmptyStoreSilently)
{
    IniFile ini;
    // Filled first, to show that loading a missing file empties the store and does not leave the
    // old entries in place.
    ini.loadMemory("[old]\nk=v");
    TestSupport::LogCapture log;
    ini.loadFile(wide(folder.file("missing.ini")));
    EXPECT_TRUE(ini.sections().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(IniFileOnDisk, AnsiFilesAreReadAsCp932)
{
    // "[設定]" and "k=あ" in CP932; the comment test comes before the conversion.
    std::wstring path = write("legacy.ini", "[\x90\xdd\x92\xe8]\r\nk=\x82\xa0\r\n;\x82\xa0\r\n");
    IniFile ini;
    // The false is the merge flag; the true asks for conversion from CP932, so that the store
    // holds UTF-8 like any other.
    ini.loadFile(path, false, true);
    EXPECT_EQ(dump(ini), std::vector<std::string> { "\xe8\xa8\xad\xe5\xae\x9a|k=\xe3\x81\x82" });
}

TEST_F(IniFileOnDisk, UnreadableFileIsReportedAndNeverSavedOver)
{
    // A folder where the file should be: it exists but cannot be read as a file.
    std::filesystem::create_directories(folder.file("main.ini"));
    TestSupport::LogCapture log;
    {
        IniFile ini;
        // The failure is logged and not thrown, so the program goes on with a store that does not
        // reflect what is on disk.
        ini.loadFile(wide(folder.file("main.ini")));
        ini.getValue("Edit", "ProjectWidth").text = "1920";
        // Normally this makes the destructor save. After a failed load it must not, or a file that
        // merely could not be read would be replaced by almost nothing.
        ini.setModified(true);
    }
    EXPECT_TRUE(log.contains("ERROR", "System::IniFile::loadFile"));
    EXPECT_FALSE(log.contains("VERBOSE", "saveFile :"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("main.ini")));
}

TEST_F(IniFileOnDisk, SaveWritesCrLfAndRoundTrips)
{
    std::wstring source = write("in.ini", "[a]\nk=1\nt=\xe3\x81\x82 b\n[empty]\n");
    IniFile ini;
    ini.loadFile(source);
    std::wstring target = wide(folder.file("out.ini"));
    ini.saveFile(target);
    std::string bytes = TestSupport::readFile(folder.file("out.ini"));
    // Makes sure that the loop below has at least one line end to check; on an empty file it would
    // pass without testing anything.
    ASSERT_NE(bytes.find('\n'), std::string::npos);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            // The test for i > 0 comes first, so that a line feed at the very start is reported
            // without reading before the string.
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
        }
    }
    EXPECT_NE(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0); // no byte-order mark
    IniFile again;
    again.loadFile(target);
    EXPECT_EQ(dump(again), dump(ini));
    // Compared with fixed entries too, since two stores that had both lost the same data would
    // still equal each other.
    EXPECT_EQ(dump(again), (std::vector<std::string> { "a|k=1", "a|t=\xe3\x81\x82 b", "empty|" }));
}

// Paths arrive with their variables expanded by whoever received them (the settings, the
// alias and default-effect files): a relative path whose first folder is named like a
// variable is read and written in that folder.
TEST_F(IniFileOnDisk, PathsAreUsedAsGivenEvenWhenAFolderIsNamedLikeAPathVariable)
{
    // Gives %Log% a real folder to expand to, so that a wrong expansion would show up there in the
    // last check.
    TestSupport::TempDataFolders variables;
    // Relative paths now resolve inside the test's folder, where the folder literally named
    // "%Log%" is created next.
    TestSupport::CurrentFolder here(folder.path());
    write("%Log%/in.ini", "[a]\nk=1\n");
    IniFile ini;
    ini.loadFile(L"%Log%/in.ini");
    EXPECT_EQ(dump(ini), std::vector<std::string> { "a|k=1" });
    ini.saveFile(L"%Log%/out.ini");
    EXPECT_EQ(TestSupport::readFile(folder.file("%Log%/out.ini")), "[a]\r\nk=1\r\n");
    EXPECT_FALSE(std::filesystem::exists(System::toNarrow(System::FileName::expanded(L"%Log%/out.ini"))));
}

TEST_F(IniFileOnDisk, LookupCreatesAnEmptyKeyThatIsSaved)
{
    IniFile ini;
    // Called on the store, getValue creates whatever is missing. Called on a section reference it
    // throws instead, so a mere query should go through getSection and find.
    EXPECT_EQ(ini.getValue("s", "k").text, "");
    EXPECT_EQ(ini.getValue("s", "k").file, &ini);
    ini.saveFile(wide(folder.file("out.ini")));
    // The created key is written although its value is empty, so even a lookup can change what a
    // later save puts in the file.
    EXPECT_EQ(TestSupport::readFile(folder.file("out.ini")), "[s]\r\nk=\r\n");
}

TEST_F(IniFileOnDisk, ModifiedStoreSavesToItsPathWhenDestroyed)
{
    std::wstring path = write("main.ini", "[a]\nk=1\n");
    {
        // The inner scope is what triggers the save: the destructor writes to the path remembered
        // by loadFile.
        IniFile ini;
        ini.loadFile(path);
        ini.getValue("a", "k").text = "2";
        ini.setModified(true);
    }
    // The CR LF line ends, which the source did not have, show that the whole file was written
    // anew.
    EXPECT_EQ(TestSupport::readFile(folder.file("main.ini")), "[a]\r\nk=2\r\n");
    {
        IniFile ini;
        ini.loadFile(path);
        ini.getValue("a", "k").text = "3"; // not marked modified: nothing is written
    }
    EXPECT_EQ(TestSupport::readFile(folder.file("main.ini")), "[a]\r\nk=2\r\n");
}

TEST_F(IniFileOnDisk, FailedSaveReportsAndKeepsTheOldFile)
{
    std::wstring path = write("main.ini", "[a]\nk=old\n");
    IniFile ini;
    ini.loadFile(path);
    // Far more than the 4096 bytes allowed below, so the save has to fail while writing. The store
    // is not marked modified, so its destructor does not write this text once the limit is lifted.
    ini.getValue("a", "k").text = std::string(200000, 'x');

    // The file system refuses files above a small size while the store is written.
    struct LimitFileSize {
        LimitFileSize()
        {
            getrlimit(RLIMIT_FSIZE, &old);
            // By default this signal ends the process. With it ignored, the write past the limit
            // returns an error that saveFile can report.
            previous = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            // Only the soft limit goes down. The hard limit stays, so the destructor may raise the
            // soft one again without special rights.
            small.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        ~LimitFileSize()
        {
            // The limit is lifted before the signal handler returns, so that at no moment the
            // small limit meets the default action.
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, previous);
        }
        rlimit old {};
        void (*previous)(int) = nullptr;
    };
    {
        // Limited to this block, because the limit holds for the whole process and would also hit
        // other files the test run writes.
        LimitFileSize limit;
        TestSupport::LogCapture log;
        EXPECT_THROW(ini.saveFile(path), std::exception);
        EXPECT_TRUE(log.contains("ERROR", ""));
    }
    // The bare line feeds are still there: the old bytes were never touched, not written again
    // from memory.
    EXPECT_EQ(TestSupport::readFile(folder.file("main.ini")), "[a]\nk=old\n");
    // Nothing is left beside it either.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    // The partly written copy has to go as well, otherwise each failed save would leave one more
    // file behind.
    EXPECT_EQ(names, std::vector<std::string> { "main.ini" });
}

TEST_F(IniFileOnDisk, SaveIntoMissingFolderThrows)
{
    IniFile ini;
    ini.getValue("a", "k").text = "1";
    // saveFile does not create missing folders; a caller that wants them has to make them first.
    EXPECT_THROW(ini.saveFile(wide(folder.file("no/such/folder/out.ini"))), std::exception);
}

TEST_F(IniFileOnDisk, LineWriterAbandonedByAnExceptionKeepsTheOldFile)
{
    std::wstring path = write("scene.txt", "old");
    try {
        // Save writes line by line, but the target changes only when the object is destroyed
        // normally. Here the exception destroys it during unwinding, and the lines written so far
        // are dropped.
        IniFile::Save save(path);
        save.writeSection("scene");
        save.writeValue("name", std::wstring(L"\u3042"));
        throw std::runtime_error("writer failed half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(TestSupport::readFile(folder.file("scene.txt")), "old");
    {
        // The same calls without an exception, to show that it was the throw and not the writer
        // that kept the old text.
        IniFile::Save save(path);
        save.writeSection("scene");
        save.writeValue("name", std::wstring(L"\u3042"));
    }
    EXPECT_EQ(TestSupport::readFile(folder.file("scene.txt")), "[scene]\r\nname=\xe3\x81\x82\r\n");
}

// ---------------------------------------------------------------------------
// Typed conversions

namespace {

// The text of a conversion error: message, context note and place.
std::string conversionText(const std::string& message, const std::string& context, const std::string& place)
{
    // The place is passed without parentheses, since the exception adds them when it builds its
    // text.
    return message + "\n\n[Note]\n" + context + "\n\n[Place]\n" + place + "()";
}

} // namespace

// Conversions are tested on values read from a real file, because only then does the error context
// include a path and a line.
class IniFileValue : public IniFileOnDisk {
protected:
    // Loads "[s]\nk=<text>" from a file, so errors carry the full context.
    const IniFile::VALUE& load(const std::string& text)
    {
        path = write("v.ini", "[s]\nk=" + text + "\n");
        // Each load refills the same store, so a reference returned by an earlier call must not be
        // used after the next one.
        ini.loadFile(path);
        return ini.getSection("s").getValue("k");
    }
    std::string context() const { return "file=" + System::toNarrow(path) + "(line 2) section=s key=k"; }

    IniFile ini;
    std::wstring path;
};

TEST_F(IniFileValue, Numbers)
{
    struct Case {
        const char* text;
        // A plain function pointer is enough because the lambdas below capture nothing.
        int (*convert)(const IniFile::VALUE&);
        int expected; // when message is null
        const char* message;
        const char* place;
    };
    auto plainInt = [](const IniFile::VALUE& v) { return v.toInt(); };
    auto intOr5 = [](const IniFile::VALUE& v) { return v.toInt(5); };
    const char* intPlace = "System::IniFile::VALUE::toInt";
    const char* undefinedInt = "ini file parameter invalid format(int) or undefined.";
    const char* malformedInt = "ini file parameter invalid format(int).";
    // Leading blanks and a sign are accepted, and reading stops at the first character that does
    // not fit: "12px" gives 12, and "0x10" gives 0 because the base is 10. A number beyond the
    // range of int is an error and is not clamped. A default stands in for empty text only; a
    // blank or "abc" still throws, with a message that leaves out "or undefined". The lowest int
    // is written as a subtraction because 2147483648 does not fit an int literal.
    const Case cases[] = {
        { "12", plainInt, 12, nullptr, nullptr },
        { "  -7", plainInt, -7, nullptr, nullptr },
        { "+3", plainInt, 3, nullptr, nullptr },
        { "12px", plainInt, 12, nullptr, nullptr },
        { "0x10", plainInt, 0, nullptr, nullptr },
        { "2147483647", plainInt, 2147483647, nullptr, nullptr },
        { "-2147483648", plainInt, -2147483647 - 1, nullptr, nullptr },
        { "", plainInt, 0, undefinedInt, intPlace },
        { "abc", plainInt, 0, undefinedInt, intPlace },
        { "2147483648", plainInt, 0, undefinedInt, intPlace },
        { "-", plainInt, 0, undefinedInt, intPlace },
        { "", intOr5, 5, nullptr, nullptr },
        { "9", intOr5, 9, nullptr, nullptr },
        { "abc", intOr5, 0, malformedInt, intPlace },
        { " ", intOr5, 0, malformedInt, intPlace },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TestSupport::LogCapture log;
        const auto& value = load(c.text);
        if (!c.message) {
            EXPECT_EQ(c.convert(value), c.expected);
            continue;
        }
        try {
            c.convert(value);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), conversionText(c.message, context(), c.place));
        }
    }
}

TEST_F(IniFileValue, RealNumbers)
{
    struct Case {
        const char* text;
        double expected;
        bool valid;
    };
    // Unlike toInt, these conversions accept hexadecimal notation: "0x1p4" is 1 times 2 to the
    // power 4, or 16. "1,5" stops at the comma and gives 1. "1e999" is too large for a double and
    // is an error, not infinity.
    const Case cases[] = {
        { "1.5", 1.5, true },
        { " 2e3x", 2000.0, true },
        { "0x1p4", 16.0, true },
        { "-0.25", -0.25, true },
        { "1,5", 1.0, true }, // a comma is never a decimal point in these files
        { "abc", 0, false },
        { "", 0, false },
        { "1e999", 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TestSupport::LogCapture log;
        const auto& value = load(c.text);
        if (c.valid) {
            EXPECT_FLOAT_EQ(value.toFloat(), static_cast<float>(c.expected));
            EXPECT_DOUBLE_EQ(value.toDouble(), c.expected);
            // A default must not get in the way of a value that is present and valid.
            EXPECT_FLOAT_EQ(value.toFloat(9.0f), static_cast<float>(c.expected));
            continue;
        }
        try {
            value.toFloat();
            ADD_FAILURE();
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()),
                conversionText("ini file parameter invalid format(float) or undefined.", context(),
                    "System::IniFile::VALUE::toFloat"));
        }
        try {
            value.toDouble();
            ADD_FAILURE();
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()),
                conversionText("ini file parameter invalid format(double) or undefined.", context(),
                    "System::IniFile::VALUE::toDouble"));
        }
        // Empty text is the one invalid case that a default covers; "abc" and "1e999" throw in
        // spite of it.
        if (c.text[0] == '\0') {
            EXPECT_EQ(value.toFloat(9.0f), 9.0f);
        } else {
            try {
                value.toFloat(9.0f);
                ADD_FAILURE();
            } catch (const std::exception& e) {
                EXPECT_EQ(std::string(e.what()),
                    conversionText(
                        "ini file parameter invalid format(float).", context(), "System::IniFile::VALUE::toFloat"));
            }
        }
    }
}

TEST_F(IniFileValue, Strings)
{
    TestSupport::LogCapture log;
    EXPECT_EQ(load("\xe3\x81\x82 b").toString(), L"\u3042 b");
    // U+FFFD is what many decoders put in place of bad bytes, so finding it in the result cannot
    // serve as the sign of a failed conversion.
    EXPECT_EQ(load("\xef\xbf\xbd").toString(L"d"), L"\ufffd") << "a replacement character that is written is kept";
    EXPECT_EQ(load("").toString(L"dflt"), L"dflt");
    struct Case {
        const char* name;
        std::string text;
        bool withDefault;
        const char* message;
    };
    // The last three look almost right: "e3 81" lacks the third byte of its sequence, "c0 af"
    // spells "/" in two bytes where one is required, and "ed a0 80" would be the lone surrogate
    // D800. A default does not hide any of them.
    const Case cases[] = {
        { "empty", "", false, "ini file parameter invalid format(UTF8) or undefined." },
        { "stray byte", "a\xff", false, "ini file parameter invalid format(UTF8) or undefined." },
        { "stray byte with a default", "a\xff", true, "ini file parameter invalid format(UTF8)." },
        { "cut sequence", "\xe3\x81", true, "ini file parameter invalid format(UTF8)." },
        { "overlong form", "\xc0\xaf", true, "ini file parameter invalid format(UTF8)." },
        { "surrogate", "\xed\xa0\x80", true, "ini file parameter invalid format(UTF8)." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Loading takes bad bytes as they are. They are checked only on conversion, so one
            // broken value does not spoil the rest of the file.
            const auto& value = load(c.text);
            if (c.withDefault)
                value.toString(L"d");
            else
                value.toString();
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), conversionText(c.message, context(), "System::IniFile::VALUE::toString"));
        }
    }
}

TEST_F(IniFileValue, Colours)
{
    struct Case {
        const char* text;
        std::array<float, 4> expected;
        bool valid;
    };
    // Six digits give red, green and blue with alpha 1, eight digits add the alpha; 80 becomes
    // 128/255, about 0.502. Blanks around the digits and lower case are accepted. Other lengths
    // are refused, including the short form "FFF". Three blanks count as malformed, not as empty.
    const Case cases[] = {
        { "FF8000", { 1.0f, 128 / 255.0f, 0.0f, 1.0f }, true },
        { "  ff800080 ", { 1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f }, true },
        { "000000", { 0, 0, 0, 1.0f }, true },
        { "FFF", {}, false },
        { "FF80001", {}, false },
        { "GG0000", {}, false },
        { "   ", {}, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TestSupport::LogCapture log;
        const auto& value = load(c.text);
        if (c.valid) {
            auto colour = value.toRGBA();
            for (int i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(colour[i], c.expected[i]);
            continue;
        }
        try {
            value.toRGBA();
            ADD_FAILURE();
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()),
                conversionText("ini file parameter invalid format(RGB) or undefined.", context(),
                    "System::IniFile::VALUE::toRGBA"));
        }
        try {
            // The default does not rescue malformed text; it only changes the message, which no
            // longer says "or undefined".
            value.toRGBA({ 0, 0, 0, 0 });
            ADD_FAILURE();
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()),
                conversionText("ini file parameter invalid format(RGB).", context(), "System::IniFile::VALUE::toRGBA"));
        }
    }
    // Only a truly empty value yields the default, here told by its alpha of 0.5.
    auto fallback = load("").toRGBA({ 0.5f, 0.5f, 0.5f, 0.5f });
    EXPECT_EQ(fallback[3], 0.5f);
}

TEST_F(IniFileValue, SplitPiecesNameTheKeyTheyCameFrom)
{
    TestSupport::LogCapture log;
    const auto& value = load("9,Noto Sans,,x");
    // Adjacent commas give an empty piece and are not merged, so positions stay fixed: four
    // pieces, the third one empty.
    auto pieces = value.split(",");
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].toInt(), 9);
    EXPECT_EQ(pieces[1].toString(), L"Noto Sans");
    EXPECT_EQ(pieces[2].text, "");
    // A piece refers to the value it was cut from, which must stay alive for as long as the piece
    // may have to describe itself.
    EXPECT_EQ(pieces[1].parent, &value);
    EXPECT_EQ(pieces[3].line, 2);
    try {
        // The piece is "x", but the error names file, line and key of the whole value, where the
        // user can find it.
        pieces[3].toInt();
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
            conversionText(
                "ini file parameter invalid format(int) or undefined.", context(), "System::IniFile::VALUE::toInt"));
    }
    // This load refills the store that value and pieces point into, so they are not used from here
    // on. Text without the separator comes back as a single piece.
    EXPECT_EQ(load("a").split("/").size(), 1u);
    // Returns plain strings without a link to their key, so a later failure to convert them could
    // not name the place.
    EXPECT_EQ(load("16,-16").splitComma(), (std::vector<std::string> { "16", "-16" }));
}

TEST_F(IniFileValue, ContextWithoutAPathNamesOnlySectionAndKey)
{
    IniFile memory;
    memory.loadMemory("[s]\nk=\n");
    // The file part is dropped without a path, but the blank that would separate it stays at the
    // front.
    EXPECT_EQ(memory.getSection("s").find("k").describe(), L" section=s key=k");
    EXPECT_EQ(IniFile::emptyValue().describe(), L"");
}

TEST(IniFileSections, LookupsWithoutCreating)
{
    TestSupport::LogCapture log;
    IniFile ini;
    ini.loadMemory("[scene.3]\nname=x\n[s]\nk=v\n");
    // The section name is put together from the base, a dot and the number: "scene" and 3 look up
    // "scene.3".
    EXPECT_EQ(ini.getIndexedSection("scene", 3).find("name").text, "x");
    auto missing = ini.getSection("nothing");
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(missing.name(), "");
    // Compared by address: lookups that find nothing all return the one shared empty value, so the
    // caller gets a valid reference and the store stays unchanged.
    EXPECT_EQ(&missing.find("k"), &IniFile::emptyValue());
    EXPECT_EQ(ini.sections().size(), 2u); // nothing was created
    EXPECT_EQ(ini.getSection("s").describe("k"), L" section=s key=k");
    try {
        // find would return the empty value here. getValue on a section is for required keys and
        // throws, with the missing key named in the note.
        ini.getSection("s").getValue("q");
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
            "ini file parameter undefined.\n\n[Note]\n section=s key=q\n\n[Place]\n"
            "System::IniFile::SectionRef::getValue()");
    }
    int count = 0;
    for (const auto& entry : ini.getSection("s")) {
        EXPECT_EQ(entry.first, "k");
        ++count;
    }
    EXPECT_EQ(count, 1);
}

TEST(IniFileNumbers, ReadInTheCLocaleWhateverTheUserLocale)
{
    // Copied, because the next setlocale call may overwrite the string that this one returns.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    // German uses a comma as decimal sign, so a conversion that followed the locale would read
    // "1.5" as 1.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    IniFile ini;
    ini.loadMemory("[s]\nf=1.5\n");
    float value = ini.getSection("s").find("f").toFloat();
    double precise = ini.getSection("s").find("f").toDouble();
    // Put back before the checks, so that a failing one does not leave the process in the German
    // locale for the tests after it.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(value, 1.5f);
    EXPECT_EQ(precise, 1.5);
}
