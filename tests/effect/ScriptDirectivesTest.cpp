// The directive lines of scripts: the items they declare and where reading stops.
#include <gtest/gtest.h>

#include <stdexcept>

#include "effect/script/ScriptDirectives.h"

namespace {

using Effect::ScriptDirectives;

// Checks how the directive lines of a script text turn into declared items, and what is left when
// a line fails. Each test goes through parse, which supplies an engine check that accepts two keys
// and throws for any other. A failure does not leave the parser as an exception: its message ends
// up in error, beside the items declared before it.
ScriptDirectives parse(const std::string& text)
{
    return ScriptDirectives::parse(text, [](const std::string& key) {
        if (key != "lua" && key != "luaJIT")
            throw std::runtime_error("not found script plugin.");
    });
}

TEST(ScriptDirectives, DeclaresItemsByDirective)
{
    struct Case {
        const char* line;
        int type;
        const char* key;
        const wchar_t* label;
        int64_t integer;
    };
    // A name after '@' gives an "@local" key, and a colour or file line without one uses "color"
    // or "file" as the name; data and group lines have key forms of their own. The value can
    // change the type as well: a check of 2 becomes type 102 with integer 1, and a colour without
    // a value becomes type 14 with integer -1.
    const Case cases[] = {
        { "--track0:Size,0,100,50", 1, "track0", L"Size", 0 },
        { "--track@speed:Speed,0,10,1,0.01", 1, "@local speed", L"Speed", 0 },
        { "--check0:On,1", 2, "check0", L"On", 1 },
        { "--check@flag:Flag,true", 2, "@local flag", L"Flag", 1 },
        { "--check@n:Count,2", 102, "@local n", L"Count", 1 },
        { "--color:0xff8000", 7, "@local color", L"色", 0xff8000 },
        { "--color:", 14, "@local color", L"色", -1 },
        { "--color@c:Edge,nil", 14, "@local c", L"Edge", -1 },
        { "--file:", 6, "@local file", L"ファイル", 0 },
        { "--select@mode:Mode=5,One=1,Two=2", 8, "@local mode", L"Mode", 1 },
        { "--data@buf:16", 19, "data.buf", L"data.buf", 16 },
        { "--group:Look,false", 203, "group.0Look", L"Look", 0 },
    };
    for (const Case& c : cases) {
        const ScriptDirectives d = parse(c.line);
        // Has to end the test on a mismatch, because the lines below index the first declaration.
        ASSERT_EQ(d.declarations.size(), 1u) << c.line << " " << d.error;
        const auto& item = d.declarations[0];
        EXPECT_EQ(item.type, c.type) << c.line;
        EXPECT_EQ(item.key, c.key) << c.line;
        EXPECT_EQ(item.label, c.label) << c.line;
        EXPECT_EQ(item.integer, c.integer) << c.line;
    }
    const auto track = parse("--track0:Size,0,100,50").declarations[0];
    EXPECT_EQ(track.minimum, 0);
    EXPECT_EQ(track.maximum, 100);
    EXPECT_EQ(track.value, 50);
    // The line leaves the step out. The default is a float widened to double, which is not equal
    // to the double 0.1, so the cast is needed for an exact comparison.
    EXPECT_EQ(track.step, static_cast<double>(0.1f));
}

TEST(ScriptDirectives, DialogAndParamEntries)
{
    // Four dialog entries and two param entries make six items. "local size" gives the plain key
    // "size", while a name without "local" gets an '@' in front. The braces of the list value are
    // dropped, and an expression such as math.pi has the same type as a number.
    const ScriptDirectives d = parse("--dialog:Size,local size=10;Show/chk,show=1;Tint/col,tint=\"ff0000\";"
                                     "Name,name=\"abc\"\n--param:list={1,2};code=math.pi");
    ASSERT_EQ(d.declarations.size(), 6u) << d.error;
    EXPECT_EQ(d.declarations[0].key, "size");
    EXPECT_EQ(d.declarations[0].type, 100);
    EXPECT_EQ(d.declarations[1].key, "@show");
    EXPECT_EQ(d.declarations[1].label, L"Show");
    EXPECT_EQ(d.declarations[1].type, 102);
    EXPECT_EQ(d.declarations[2].integer, 0xff0000);
    EXPECT_EQ(d.declarations[3].type, 5);
    EXPECT_EQ(d.declarations[3].text, L"abc");
    EXPECT_EQ(d.declarations[4].type, 101);
    EXPECT_EQ(d.declarations[4].text, L"1,2");
    EXPECT_EQ(d.declarations[5].type, 100);
}

TEST(ScriptDirectives, FailingDirectiveStopsReadingWithOurOwnText)
{
    struct Case {
        const char* text;
        size_t items;
        const char* error;
    };
    // The item count shows where reading stopped: in the first row track0 is kept, the check fails
    // and track1 is not reached. A data size of 1024 is accepted and 1025 refused, while 0
    // declares nothing but lets reading go on. The engine row shows the text thrown by the check
    // in parse arriving unchanged.
    const Case cases[] = {
        { "--track0:A,0,100,0\n--check0:On,true\n--track1:B,0,1,0", 1, "not a whole number: \"true\"" },
        { "--track0:A,x,100,0", 0, "not a number: \"x\"" },
        { "--color:word", 0, "not a hexadecimal number: \"word\"" },
        { "--data@big:4096\n--track0:A,0,1,0", 0, "invalid data size" },
        { "--data@edge:1025", 0, "invalid data size" },
        { "--data@full:1024\n--track0:A,0,1,0", 2, "" },
        { "--data@none:0\n--track0:A,0,1,0", 1, "" },
        { "--script\n--track0:A,0,1,0", 0, "not found script plugin." },
        { "--check0:On,99999999999", 0, "whole number out of range: \"99999999999\"" },
    };
    for (const Case& c : cases) {
        const ScriptDirectives d = parse(c.text);
        EXPECT_EQ(d.declarations.size(), c.items) << c.text;
        EXPECT_EQ(d.error, c.error) << c.text;
    }
}

TEST(ScriptDirectives, BlockCommentsEngineLabelAndFilter)
{
    // The first block closes on its own line, so track0 after it counts. The second hides track1
    // up to its closing line, which leaves two tracks.
    const ScriptDirectives d = parse("--[[ one line ]]\n--track0:A,0,1,0\n--[[pixelshader@x:\n--track1:Hidden,0,1,0\n"
                                     "]] rest\n--track2:B,0,1,0\n--script:lua\n--label:Mine\n--information:About\n"
                                     "--filter\n--[[ never closed");
    ASSERT_EQ(d.declarations.size(), 2u) << d.error;
    EXPECT_EQ(d.declarations[1].key, "track2");
    EXPECT_EQ(d.engineKey, "lua");
    EXPECT_EQ(d.label, L"Mine");
    EXPECT_EQ(d.information, L"About");
    EXPECT_TRUE(d.filter);
}

} // namespace
