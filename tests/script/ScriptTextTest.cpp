// The texts the host writes for Lua (parameter assignments) and reads from it (errors).
#include <gtest/gtest.h>

#include <clocale>

#include "script/ScriptErrorText.h"
#include "script/ScriptPrefix.h"

namespace {

using Kind = Effect::ScriptParameter::Kind;
using Plugin::ScriptPrefix;

// A leading "@" is dropped and the rest, even "local n", becomes the left side. An "obj." key
// stays whole, and other keys such as "track0" give an empty text.
TEST(ScriptPrefix, AssignmentsByKind)
{
    struct Case {
        Effect::ScriptParameter parameter;
        const char* expected;
    };
    // Initialisers run key, kind, number, flag, text. A checkInteger writes the number and ignores
    // the flag. Kind::text escapes backslashes and quotes and turns CR LF or a lone CR into \n,
    // while Kind::string leaves its backslash single. An empty raw value becomes nil, since "r=;"
    // is not valid Lua.
    const Case cases[] = {
        { { "@size", Kind::number, 12.5, false, "" }, "size=12.500000;" },
        { { "@local n", Kind::number, -3, false, "" }, "local n=-3.000000;" },
        { { "@on", Kind::check, 0, true, "" }, "on=true;" },
        { { "@on", Kind::checkInteger, 0, false, "" }, "on=0.000000;" },
        { { "@t", Kind::text, 0, false, "a\\b\r\nc\rd\n\"e\"" }, "t=\"a\\\\b\\nc\\nd\\n\\\"e\\\"\";" },
        { { "@s", Kind::string, 0, false, "x\\y" }, "s=\"x\\y\";" },
        { { "@r", Kind::raw, 0, false, "" }, "r=nil;" },
        { { "@r", Kind::raw, 0, false, "{1,2}" }, "r={1,2};" },
        { { "@tb", Kind::table, 0, false, "1,2" }, "tb={1,2};" },
        { { "@f", Kind::path, 0, false, "C:\\a\\b.png" }, "f=\"C:\\\\a\\\\b.png\";" },
        { { "@col", Kind::nil, 0, false, "" }, "col=nil;" },
        { { "obj.x", Kind::text, 0, false, "q" }, "obj.x=\"q\";" },
        { { "track0", Kind::number, 1, false, "" }, "" },
        { { "file", Kind::path, 0, false, "a" }, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptPrefix::assignment(c.parameter), c.expected) << c.parameter.key;
}

TEST(ScriptPrefix, NumbersIgnoreTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the returned string.
    const std::string saved = previous ? previous : "C";
    // A failed setlocale leaves the locale unchanged, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.utf8"))
        GTEST_SKIP() << "no locale with a decimal comma here";
    EXPECT_EQ(ScriptPrefix::number(1.5), "1.500000");
    // The locale is process-wide and would otherwise leak into later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ScriptErrorText, QuotesTheLinesAroundTheError)
{
    const std::string chunk = "a=1\nb=2\r\nc=3\nd=4\ne=5";
    struct Case {
        const char* message;
        const char* expected;
    };
    const Case cases[] = {
        { "[string \"a=1...\"]:3: boom", "boom\r\n> b=2\r\n> c=3\r\n> d=4" },
        { "[string \"a=1...\"]:1: first", "first\r\n> a=1\r\n> b=2\r\n> c=3" },
        { "[string \"a=1...\"]:2: second", "second\r\n> a=1\r\n> b=2\r\n> c=3" },
        { "[string \"a=1...\"]:5: last", "last\r\n> d=4\r\n> e=5" },
        { "[string \"a=1...\"]: 4: spaced", "spaced\r\n> c=3\r\n> d=4\r\n> e=5" },
        { "[string \"a=1...\"]:x: not a line", "[string \"a=1...\"]:x: not a line" },
        { "[string \"a=1...\"]3: no colon", "[string \"a=1...\"]3: no colon" },
        { "plain failure", "plain failure" },
        { "[unclosed", "[unclosed" },
        { "[string \"x\"]:99999999999999999999: huge", "[string \"x\"]:99999999999999999999: huge" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Plugin::ScriptErrorText::format(c.message, chunk), c.expected) << c.message;
}

} // namespace
