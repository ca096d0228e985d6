// Script runs on both engines: parameters and the object handed over and read back,
// errors reported with their source lines, endless scripts interrupted, nesting limited.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/movement/MovementList.h"
#include "effect/script/ScriptMovement.h"
#include "effect/script/ScriptResource.h"
#include "foundation/Exception.h"
#include "script/LuaInstance.h"
#include "script/LuaJitScript.h"
#include "script/LuaScript.h"
#include "script/MemoryBudget.h"
#include "script/RunBudget.h"
#include "script/ScriptService.h"
#include "support/LogCapture.h"

namespace {

using Kind = Effect::ScriptParameter::Kind;

// The file is read in binary mode, so its line endings and bytes reach the engine as they are on
// disk. The resource is built new on every call, so a test may overwrite text or other fields
// without touching another test's script.
std::shared_ptr<Effect::ScriptResource> fixtureScript(const char* file, bool legacy = false)
{
    auto script = std::make_shared<Effect::ScriptResource>();
    std::ifstream in(std::string(VETREL2_FIXTURES) + "/script/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    script->text = text.str();
    // The iterator constructor widens one char at a time, which gives the right name for plain
    // ASCII file names only.
    script->name = std::wstring(file, file + std::strlen(file));
    // The empty wide literal makes the whole concatenation wide. This needs VETREL2_FIXTURES to be
    // a string literal, not an expression.
    script->folder = L"" VETREL2_FIXTURES "/script";
    script->legacy = legacy;
    return script;
}

// Leaves folder and legacy at the defaults of ScriptResource. The name matters only where errors
// are reported; the text is what a test hands on to executeEffect or executeMovement.
std::shared_ptr<Effect::ScriptResource> inlineScript(const std::string& text)
{
    auto script = std::make_shared<Effect::ScriptResource>();
    script->text = text;
    script->name = L"inline";
    return script;
}

// The parts of a render context a script run reads.
struct Frame {
    // The object covers frames 10 to 39, both included, so it is 30 frames long and frame 13 is
    // its index 3. The "3/30" expected from the effect fixture comes from these numbers.
    Frame()
    {
        object.start = 10;
        object.end = 39;
        // The context keeps a pointer to the object next to it. A copied Frame would still point
        // into the one it was copied from, so a Frame is used in place and not copied.
        context.object = &object;
        context.frame = 13;
        context.time = 13;
        context.layerIndex = 2;
        context.sceneRate = 30;
        context.sceneScale = 1;
        context.sceneWidth = 640;
        context.sceneHeight = 480;
    }
    Effect::ObjectFrames object;
    Effect::VideoContext context;
};

// The test framework builds a new fixture for each test and engine name, so a test starts with a
// fresh engine and a fresh frame. Within one test the engine and its Lua states live on from run
// to run, and several tests depend on globals left that way.
class ScriptRun : public testing::TestWithParam<const char*> {
protected:
    // The two make_unique results have unrelated types, so the first is converted to the base
    // pointer to give the conditional one type. A parameter other than "lua" selects the LuaJIT
    // engine.
    std::unique_ptr<Plugin::LuaBase> engine = std::string(GetParam()) == "lua"
        ? std::unique_ptr<Plugin::LuaBase>(std::make_unique<Plugin::LuaScript>())
        : std::make_unique<Plugin::LuaJitScript>();
    Frame frame;

    // The returned instance takes a nesting level when it is created, before anything is executed,
    // and gives it back when destroyed. Keep the pointer to hold the level; reset or drop it
    // before starting a run that has to see the same globals.
    std::unique_ptr<Plugin::ScriptPluginInstance> effectRun(
        std::shared_ptr<Effect::ScriptResource> script, bool restricted = false)
    {
        return engine->createEffectInstance(nullptr, frame.context, std::move(script), restricted);
    }
    // The run is a temporary, so its nesting level is released at the end of the statement, also
    // when executeEffect throws.
    void runEffect(const std::shared_ptr<Effect::ScriptResource>& script)
    {
        effectRun(script)->executeEffect(script->text);
    }
    // Starts a movement run with no movement, item or position behind it and returns the script's
    // value as a number. Scripts that ask for the item's points need the fuller arguments that
    // MovementScriptReadsItsPoints passes.
    double runMovement(const std::shared_ptr<Effect::ScriptResource>& script)
    {
        return engine->createMovementInstance({}, frame.context, script)->executeMovement(script->text);
    }
    // How many runs can be nested now: every level a run left held is one fewer.
    size_t freeNestingLevels()
    {
        // The runs must all stay alive while counting, because a destroyed one would give its
        // level back. They are released when the vector goes out of scope, after the size has been
        // taken.
        std::vector<std::unique_ptr<Plugin::ScriptPluginInstance>> runs;
        try {
            // The bound allows one run more than the limit. With a limit of 4 the fifth attempt
            // throws and the size stays 4; if nothing were refused, the loop would still end, with
            // 5, and the callers' comparison would fail.
            while (runs.size() <= size_t(Plugin::LuaBase::maxDepth))
                runs.push_back(effectRun(inlineScript("")));
        } catch (const System::Exception&) {
            // The limit was reached.
        }
        return runs.size();
    }
};

// The draw record is both input and output of an effect run. It starts with x 5 and alpha 0.8, and
// the expected values build on them: 5 plus track0's 12.5 is 17.5, and 0.4 is half of 0.8.
TEST_P(ScriptRun, EffectScriptMovesTheObjectAndLeavesAMessage)
{
    auto script = fixtureScript("effect.obj2");
    frame.context.drawRecord.x = 5;
    frame.context.drawRecord.alpha = 0.8f;
    auto run = effectRun(script);
    // Parameters have to be set before executeEffect. The label holds a double quote, which would
    // end a string literal early if it were pasted into Lua source unescaped.
    run->setScriptParameters({ { "track0", Kind::number, 12.5, false, "" }, { "track1", Kind::number, 3, false, "" },
        { "@label", Kind::text, 0, false, "a\"b" } });
    run->executeEffect(script->text);
    const Effect::DrawRecord& d = frame.context.drawRecord;
    EXPECT_FLOAT_EQ(d.x, 17.5f);
    EXPECT_FLOAT_EQ(d.y, -3);
    EXPECT_FLOAT_EQ(d.rz, 45);
    EXPECT_FLOAT_EQ(d.alpha, 0.4f);
    // New scripts: scales times zoom, then aspect narrows x.
    EXPECT_FLOAT_EQ(d.sx, 1);
    EXPECT_FLOAT_EQ(d.sy, 2);
    // Frame 13 less the start 10 gives 3, and 39 - 10 + 1 gives the length of 30.
    EXPECT_EQ(run->message, L"3/30 a\"b");
}

TEST_P(ScriptRun, LegacyScriptsHandOverZoomAndAspect)
{
    // Only the legacy flag, name and folder of the fixture count here, since its text is replaced
    // before each run.
    auto zoomOnly = fixtureScript("effect.obj2", true);
    zoomOnly->text = "obj.zoom = 2";
    runEffect(zoomOnly);
    EXPECT_FLOAT_EQ(frame.context.drawRecord.sx, 2);
    EXPECT_FLOAT_EQ(frame.context.drawRecord.sy, 2);
    EXPECT_FLOAT_EQ(frame.context.drawRecord.sz, 2);

    // The first run left the scales at 2. They go back to 1 so that the next numbers come from the
    // second script alone: zoom 2 gives y 2, and aspect 0.5 halves x to 1.
    frame.context.drawRecord.sx = frame.context.drawRecord.sy = frame.context.drawRecord.sz = 1;
    zoomOnly->text = "obj.zoom = 2 obj.aspect = 0.5";
    runEffect(zoomOnly);
    EXPECT_FLOAT_EQ(frame.context.drawRecord.sx, 1);
    EXPECT_FLOAT_EQ(frame.context.drawRecord.sy, 2);
}

// Names with an @ arrive as globals without it, while track2 arrives as a field of obj. Two values
// change form on the way: the text's \r\n is expected as a single \n, and an empty raw value as
// nil. The table text "4,5" becomes a Lua table whose second element is 5.
TEST_P(ScriptRun, ParametersReachTheScriptUnchanged)
{
    // The backslashes pass through two layers, first C++ and then Lua. The literal for p is
    // written with four, Lua source sees two, and the compared string holds one.
    auto script = inlineScript("result = (t == 'line1\\nsay \"hi\"\\\\') and (p == 'C:\\\\dir\\\\f.png') and (r == nil)"
                               " and (n == 1.5) and (c == true) and (tb[2] == 5) and obj.track2 == 0.25");
    auto run = effectRun(script);
    run->setScriptParameters({
        { "@t", Kind::text, 0, false, "line1\r\nsay \"hi\"\\" },
        { "@p", Kind::path, 0, false, "C:\\dir\\f.png" },
        { "@r", Kind::raw, 0, false, "" },
        { "@n", Kind::number, 1.5, false, "" },
        { "@c", Kind::check, 0, true, "" },
        { "@tb", Kind::table, 0, false, "4,5" },
        { "track2", Kind::number, 0.25, false, "" },
    });
    run->executeEffect(script->text);
    // Releasing the run frees its nesting level, so the next run gets the same Lua state and finds
    // the global result there. With the first run still alive, the second would be one level
    // deeper and see nil.
    run.reset();
    auto check = effectRun(inlineScript("obj.ox = result and 1 or 0"));
    check->executeEffect("obj.ox = result and 1 or 0");
    EXPECT_EQ(frame.context.drawRecord.x, 1);
}

// Two runs at the same frame and layer must give exactly the same number, while the number itself
// is only held to a range, from 5 up to but not including 106.
TEST_P(ScriptRun, MovementAndSceneChangeScripts)
{
    auto movement = fixtureScript("movement.tra2");
    const double first = runMovement(movement);
    EXPECT_EQ(runMovement(movement), first);
    EXPECT_GE(first, 0 + 3 + 2);
    EXPECT_LT(first, 100 + 1 + 3 + 2);
    // A movement script that returns nothing counts as 0 and is not an error.
    EXPECT_EQ(runMovement(inlineScript("local x = 1")), 0);

    auto scene = fixtureScript("scenechange.scn2");
    auto run = effectRun(scene);
    // Progress belongs to the run, not to the context, so it has to be set between creating the
    // run and executing it. At 0.25 the fixture leaves an alpha of 0.75.
    run->progress = 0.25f;
    run->executeEffect(scene->text);
    EXPECT_FLOAT_EQ(frame.context.drawRecord.alpha, 0.75f);
}

// The log entry carries the script's name as its function, and its text holds the engine's message
// followed by the failing line between its two neighbours. Source lines are set off with "\r\n> ".
TEST_P(ScriptRun, RuntimeErrorIsLoggedWithThreeSourceLines)
{
    TestSupport::LogCapture log;
    auto script = fixtureScript("runtime_error.obj2");
    EXPECT_THROW(runEffect(script), System::Exception);
    // Without this flag the test would pass when no SCRIPT entry was logged at all, because the
    // checks in the loop would never run.
    bool found = false;
    for (const auto& line : log.lines())
        if (line.type == "SCRIPT") {
            found = true;
            EXPECT_EQ(line.function, "runtime_error.obj2");
            EXPECT_NE(line.text.find("arithmetic"), std::string::npos) << line.text;
            EXPECT_NE(line.text.find("\r\n> local b = nil\r\n> obj.ox = a + b\r\n> local c = 3"), std::string::npos)
                << line.text;
        }
    EXPECT_TRUE(found);
    // Nothing stays held: every nesting level is free again, and the next run works.
    EXPECT_EQ(freeNestingLevels(), size_t(Plugin::LuaBase::maxDepth));
    // The same engine has to take another script after the failure; x becomes 4 only if that
    // script ran and its object was read back.
    runEffect(inlineScript("obj.ox = 4"));
    EXPECT_EQ(frame.context.drawRecord.x, 4);
}

// The limit is static and so shared by the whole process. The short value keeps the test quick and
// has to be put back for the tests that follow. The checks are EXPECT and not ASSERT, so a failing
// one does not return before that.
TEST_P(ScriptRun, EndlessScriptsAreInterrupted)
{
    Plugin::RunBudget::setLimit(std::chrono::milliseconds(200));
    TestSupport::LogCapture log;
    for (const char* file : { "endless.obj2", "endless_recursion.obj2" }) {
        auto script = fixtureScript(file);
        EXPECT_THROW(runEffect(script), System::Exception) << file;
    }
    EXPECT_TRUE(log.contains("SCRIPT", "script interrupted"));
    // The pcall catches the interruption and the repeat starts the endless loop again. The run
    // ends only because the error goes on being raised once the time is up, until it strikes
    // outside a pcall.
    EXPECT_THROW(runMovement(inlineScript("local ok repeat ok = pcall(function() while true do end end) until false")),
        System::Exception);
    Plugin::RunBudget::setLimit(std::chrono::milliseconds(5000));
    // A script of normal length works again on the state that was interrupted.
    EXPECT_EQ(runMovement(inlineScript("return 3")), 3);
}

TEST_P(ScriptRun, FifthNestedRunFails)
{
    std::vector<std::unique_ptr<Plugin::ScriptPluginInstance>> runs;
    // Creating the runs is enough to hold four levels, although none of them has executed
    // anything.
    for (int i = 0; i < 4; ++i)
        runs.push_back(effectRun(inlineScript("")));
    try {
        // The refusal comes from creating the run, so no script text is needed to trigger it.
        effectRun(inlineScript(""));
        FAIL() << "a fifth nested run was allowed";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("lua recursive call limit exceeded."), std::string::npos);
    }
    // The failed attempt must not disturb the innermost run that is still open: it can still
    // execute and write the object.
    runs.back()->executeEffect("obj.oz = 9");
    EXPECT_EQ(frame.context.drawRecord.z, 9);
    // The open runs have to go first, since freeNestingLevels can only count levels that nobody
    // holds.
    runs.clear();
    // The refused run held no level: all four are free again.
    EXPECT_EQ(freeNestingLevels(), size_t(Plugin::LuaBase::maxDepth));
}

// Effect and movement runs at the same level share one set of globals, so a movement run reads the
// 5 that an effect run set.
TEST_P(ScriptRun, GlobalsStayPerNestingLevel)
{
    runEffect(inlineScript("shared = 5"));
    EXPECT_EQ(runMovement(inlineScript("return shared")), 5);
    // This run occupies the first level, which pushes the movement run to the second. There shared
    // was never set, so the script returns its fallback of -1.
    auto outer = effectRun(inlineScript(""));
    EXPECT_EQ(runMovement(inlineScript("return shared or -1")), -1);
}

// The restricted run lacks io, os and require but keeps ordinary libraries such as math. An
// unrestricted run on the same engine right after it still has io and os, so the restriction does
// not carry over.
TEST_P(ScriptRun, RestrictedRunsHaveNoPackageIoOrOs)
{
    auto script
        = inlineScript("obj.ox = (io == nil and os == nil and require == nil and math.floor(2.5) == 2) and 1 or 0");
    effectRun(script, true)->executeEffect(script->text);
    EXPECT_EQ(frame.context.drawRecord.x, 1);
    runEffect(inlineScript("obj.ox = (io ~= nil and os ~= nil) and 1 or 0"));
    // x was already 1 from the run before, but the check still counts: assigning obj.ox replaces x
    // rather than adding to it, so a failing script would leave 0.
    EXPECT_EQ(frame.context.drawRecord.x, 1);
}

// Text from a project file must not reach files or precompiled bytecode: the engines run
// bytecode unchecked, so a crafted chunk reads and writes the program's memory.
TEST_P(ScriptRun, NoStateLoadsBytecodeAndTheRestrictedOneNoFiles)
{
    // The engine's name is part of both paths, so the two engines' runs of this test do not write
    // to each other's files.
    const std::string dumped = testing::TempDir() + "vetrel2-dumped-" + GetParam() + ".lua";
    // A file left by an earlier run is removed first, so a check cannot read old bytecode when its
    // own write failed.
    std::remove(dumped.c_str());
    const std::string text = testing::TempDir() + "vetrel2-text-" + GetParam() + ".lua";
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a script opens it.
    std::ofstream(text) << "#!/shebang line\nreturn 7\n";
    // Lua code that is put in front of a check and run in the same script. It needs io, so the
    // cases using it run in the unrestricted state.
    const std::string bytecodeFile
        = "local f = io.open('" + dumped + "', 'wb') f:write(string.dump(function() return 1 end)) f:close() ";
    // Lua's file loader skips a first line that begins with #. Bytecode placed behind such a line
    // must be refused as well, so testing the first byte of the file is not enough.
    const std::string withShebang = "local g = io.open('" + dumped
        + "', 'wb') g:write('#!x\\n' .. string.dump(function() return 1 end)) g:close() ";
    // Each check sets ok when the state refuses what it must and keeps what it may.
    const std::string cases[][2] = {
        { "ok = dofile == nil and loadfile == nil", "restricted" },
        { "local f, e = loadstring(string.dump(function() return 1 end)) ok = f == nil and e == 'binary chunks are "
          "refused'",
            "restricted" },
        { "local d, n = string.dump(function() return 1 end), 0 "
          "local f, e = load(function() n = n + 1 return n == 1 and d:sub(1, 3) or n == 2 and d:sub(4) or nil end) "
          "ok = f == nil and e == 'binary chunks are refused'",
            "restricted" },
        { "ok = loadstring('return 2')() == 2 and select(2, loadstring('return +')) ~= nil", "restricted" },
        { "local parts = { 'return ', '3' } local i = 0 "
          "ok = load(function() i = i + 1 return parts[i] end)() == 3 and select(2, load(function() error('no') end)) "
          "~= nil",
            "restricted" },
        { "ok = loadstring(string.dump(function() return 1 end)) == nil", "" },
        { bytecodeFile + "ok = loadfile('" + dumped + "') == nil and not pcall(dofile, '" + dumped + "')", "" },
        { withShebang + "ok = loadfile('" + dumped + "') == nil", "" },
        { "ok = loadfile('" + text + "')() == 7 and dofile('" + text + "') == 7", "" },
        { "ok = debug.sethook == nil and debug.getupvalue == nil and debug.getregistry == nil "
          "and debug.setmetatable == nil and type(debug.traceback) == 'function' and require('debug') == debug",
            "" },
    };
    // The second string only selects the state: if it is not empty, the check runs restricted. One
    // case feeds bytecode through load in two pieces, the first three bytes and then the rest, so
    // the refusal has to work for a reader function as well as for a whole string.
    for (const auto& [check, restricted] : cases) {
        auto script = inlineScript(check + " obj.ox = ok and 1 or 0");
        // -1 is neither of the values a script can write, so a run that wrote nothing fails, and a
        // 1 left by the case before cannot pass for this one.
        frame.context.drawRecord.x = -1;
        effectRun(script, !restricted.empty())->executeEffect(script->text);
        EXPECT_EQ(frame.context.drawRecord.x, 1) << check;
    }
    // A precompiled chunk handed over as the script text itself.
    auto script = inlineScript("\x1bLua\x51 obj.ox = 5");
    // The refusal covers the script's own text too, not just what it loads, and in both the
    // restricted effect run and the ordinary movement run.
    EXPECT_THROW(effectRun(script, true)->executeEffect(script->text), System::Exception);
    EXPECT_THROW(runMovement(script), System::Exception);
    std::remove(dumped.c_str());
    std::remove(text.c_str());
}

// The run budget's hook stays in place whatever a script does.
TEST_P(ScriptRun, ScriptsCannotRemoveTheRunBudget)
{
    Plugin::RunBudget::setLimit(std::chrono::milliseconds(200));
    // debug.sethook is nil here, so calling it raises an error that the pcall swallows. The loop
    // after it then starts, and only the time limit can end it.
    EXPECT_THROW(
        runMovement(inlineScript("pcall(function() debug.sethook() end) while true do end")), System::Exception);
    // The loop runs in a coroutine, a Lua thread other than the one the run was started on. The
    // limit has to be noticed there as well.
    EXPECT_THROW(runMovement(inlineScript("local co = coroutine.wrap(function() while true do end end) co()")),
        System::Exception);
    // Compiled loops would never reach the hook.
    EXPECT_THROW(runMovement(inlineScript("pcall(function() jit.on() end) local i = 0 while true do i = i + 1 end")),
        System::Exception);
    Plugin::RunBudget::setLimit(std::chrono::milliseconds(5000));
}

// The message is searched with the plain flag, because a dot in a Lua pattern would match any
// character.
TEST_P(ScriptRun, ProgramErrorsInFunctionsBecomeScriptErrors)
{
    // getvalue needs an effect run: from a movement run it fails with the program's text,
    // which the script can catch like any Lua error.
    EXPECT_EQ(runMovement(inlineScript("local ok, e = pcall(obj.getvalue, 'x')"
                                       " return (not ok and e:find('not effect script.', 1, true)) and 1 or 0")),
        1);
    // When the script does not catch it, such an error ends the run and comes out as a
    // System::Exception.
    EXPECT_THROW(runMovement(inlineScript("obj.filter()")), System::Exception);
    EXPECT_THROW(runMovement(inlineScript("return obj.getinfo('nothing')")), System::Exception);
}

TEST_P(ScriptRun, PackagePathIsTheScriptFolderWithSharedObjects)
{
    // The fixture supplies the name and the folder; its text is not run, because executeMovement
    // is given other code.
    auto script = fixtureScript("effect.obj2");
    auto run = engine->createMovementInstance({}, frame.context, script);
    // A movement run returns a number, so the two paths are left in globals and compared later by
    // a Lua script. The reset that follows lets that script run at the same level and find them.
    run->executeMovement("p = package.path c = package.cpath");
    run.reset();
    const std::string folder = VETREL2_FIXTURES "/script";
    // A Lua module of the script's folder is found by require.
    auto withModule = fixtureScript("effect.obj2");
    // Clearing package.loaded.helper makes require search the folder again and not return a copy
    // loaded earlier. The module's twice(21) then gives 42.
    EXPECT_EQ(engine->createMovementInstance({}, frame.context, withModule)
                  ->executeMovement("package.loaded.helper = nil return require('helper').twice(21)"),
        42);
    EXPECT_EQ(
        runMovement(inlineScript("return (p == '" + folder + "/?.lua' and c == '" + folder + "/?.so') and 1 or 0")), 1);
}

// Applies to every TEST_P of ScriptRun in this source file, including those further down, because
// the framework pairs tests with parameters only when the program starts.
INSTANTIATE_TEST_SUITE_P(Engines, ScriptRun, testing::Values("lua", "luaJIT"));

} // namespace

namespace {

// The arithmetic functions give the same results on both engines.
TEST_P(ScriptRun, ArithmeticFunctions)
{
    // Expression is Lua source that is put behind "return ", and value is the number the movement
    // run must give.
    struct Case {
        const char* expression;
        double value;
    };
    // OR gives an unsigned 32-bit result, so -1 reads 4294967295, while SHIFT gives a signed one,
    // so 1 shifted by 31 is negative. A left shift by 33 acts as one by 1; right shifts, written
    // as negative counts, keep the sign and do not wrap, so -8 by 40 gives -1 and 8 gives 0. RGB
    // clamps its parts: 300 becomes 255 and -5 becomes 0. HSV of 0x808080 has a value near 50.196,
    // hence 501 after scaling and floor.
    const Case cases[] = {
        { "OR(-1, 0)", 4294967295.0 },
        { "AND(0x1F0, 0x0FF)", 0xF0 },
        { "XOR(5, 3)", 6 },
        { "SHIFT(1, 33)", 2 },
        { "SHIFT(-8, -1)", -4 },
        { "SHIFT(-8, -40)", -1 },
        { "SHIFT(8, -40)", 0 },
        { "SHIFT(1, 31)", -2147483648.0 },
        { "RGB(255, 0, 0)", 16711680 },
        { "RGB(300, -5, 0)", 16711680 },
        { "select(2, RGB(0x123456))", 0x34 },
        { "select(8, rotation(1, 0, 0, 1, -1, 0, 0, -1, 1, 90))", 0 },
        { "select('#', rotation(1, 0, 0, 1, -1, 0, 0, -1, 1))", 0 },
        { "HSV(0, 100, 100)", 16711680 },
        { "HSV(120, 100, 100)", 0x00FF00 },
        { "math.floor(select(3, HSV(0x808080)) * 10)", 501 },
        { "obj.interpolation(0.5, 0, 0, 10, 10)", 5 },
        { "obj.interpolation(0.3, 0, 4, 4, 9)", 4 },
        { "select(2, obj.interpolation(1, 0, 0, 1, 1, 2, 2, 3, 3))", 2 },
        { "obj.rand(10, 1, 4, 9) - obj.rand(1, 10, 4, 9)", 0 },
        { "obj.rand(5, 5)", 5 },
        { "obj.getinfo('version')", 2002600 },
        { "select(2, obj.getinfo('image_max'))", 16384 },
    };
    // The run uses the first returned value. That is why select picks later ones: select(2,
    // RGB(0x123456)) drops the 0x12 and leaves 0x34 in front.
    for (const Case& c : cases)
        EXPECT_NEAR(runMovement(inlineScript(std::string("return ") + c.expression)), c.value, 1e-5) << c.expression;
}

// A user locale with a decimal comma changes nothing a script writes or reads.
TEST_P(ScriptRun, NumbersIgnoreTheProcessLocale)
{
    // The name is copied into a string because a later setlocale call may overwrite the buffer
    // that the returned pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale changes nothing, so the skip has no locale to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    // The first four parts turn numbers into text or text into numbers, where a decimal comma
    // could slip in. The last one does the reverse: "0,5" must stay unreadable and give nil.
    auto script = inlineScript("mes(tostring(1.5) .. ' ' .. string.format('%.2f', obj.track0) .. ' ' .. "
                               "tonumber('2.75') .. ' ' .. 0.5 .. ' ' .. tostring(tonumber('0,5')))");
    std::wstring message;
    double value = 0;
    // The results are only collected here and compared after the locale is back. An exception
    // restores it as well before it goes on, so the rest of the process never keeps the German
    // locale.
    try {
        auto run = effectRun(script);
        run->setScriptParameters({ { "track0", Kind::number, 12.5, false, "" } });
        run->executeEffect(script->text);
        message = run->message;
        // Adding a number to a string makes Lua convert the string, so this covers the implicit
        // conversion that tonumber does not.
        value = engine->executeScript("return '1.25' + 0.5");
    } catch (...) {
        std::setlocale(LC_ALL, previous.c_str());
        throw;
    }
    char after[16];
    // Printed by the C library while the process locale is still German. A comma shows that the
    // run did not leave a locale of its own behind on this thread.
    std::snprintf(after, sizeof after, "%.1f", 1.5);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(message, L"1.5 12.50 2.75 0.5 nil");
    EXPECT_EQ(value, 1.75);
    // The run leaves the thread's locale as it found it.
    EXPECT_STREQ(after, "1,5");
}

// Frame and object stay the same throughout and only the layer moves from 2 to 5. The unseeded
// number must change with it, while the one drawn with seed -7 must not.
TEST_P(ScriptRun, RandomNumbersDependOnLayerAndSeed)
{
    auto script = inlineScript("return obj.rand(0, 1000000)");
    auto fixedSeed = inlineScript("return obj.rand(0, 1000000, -7)");
    const double first = runMovement(script);
    const double fixed = runMovement(fixedSeed);
    EXPECT_EQ(runMovement(script), first);
    frame.context.layerIndex = 5;
    EXPECT_NE(runMovement(script), first);
    EXPECT_EQ(runMovement(fixedSeed), fixed);
}

} // namespace

namespace {

// Script movements computed by the real engines through the service.
TEST(ScriptMovementRun, ValuesComeFromTheScriptOnBothEngines)
{
    Plugin::ScriptService service;
    service.registerEngines();
    // Holds a reference to the service, which therefore has to outlive the movements. The engines
    // are registered first, so that each key can be resolved.
    const auto finder = [&](const std::string* key) { return service.movementEngine(key); };
    Effect::EffectItemList items;
    Effect::EffectItemNumber item(items, L"X", 0, 0, 100, 1);
    Effect::RenderContext context;
    context.frame = 12;
    double values[2] = {};
    int i = 0;
    // The first line of the text names the engine. It starts with two dashes, so Lua itself reads
    // it as a comment and the same script runs on either engine.
    for (const char* key : { "lua", "luaJIT" }) {
        Effect::ScriptMovement movement(
            L"Wander", std::string("--script:") + key + "\nreturn obj.rand(0, 1000) + obj.rand1()", L"");
        // Hands the movement the finder through which it gets its engine, so it comes before
        // getValue.
        movement.makeScriptParams(nullptr, nullptr, finder);
        values[i++] = movement.getValue(item, {}, context);
    }
    EXPECT_EQ(values[0], values[1]);
    // Two runs that both yielded 0 would also be equal, so the value has to be above 0 as well.
    EXPECT_GT(values[0], 0);
}

} // namespace

namespace {

// A movement script reading its item's points through getpoint, on both engines.
TEST_P(ScriptRun, MovementScriptReadsItsPoints)
{
    // The list comes first because the items and the group below are built on it; locals are
    // destroyed in reverse order, so it also outlives them.
    Effect::EffectItemList items;
    Effect::EffectItemNumber item(items, L"X", 0, -1000, 1000, 1);
    // Values are stored multiplied by the item's scale, while scripts read them unscaled as 10 and
    // 50.
    item.values = { 10 * item.scale, 50 * item.scale };
    // Replaces the fixture's object with one from frame 0 to 10, and frame 5 is exactly half way.
    // The index then has a fraction of 0.5, and 10 + (50 - 10) * 0.5 gives the 30 expected below.
    Effect::ObjectFrames object;
    object.start = 0;
    object.end = 10;
    frame.context.object = &object;
    frame.context.frame = 5;
    const Effect::MovementBase* movement = Effect::MovementList::noMove();
    const Effect::SectionPosition position;
    // The run is given the addresses of the movement, item and position, so these locals must live
    // as long as any run that uses them.
    const auto value = [&](const std::string& text) {
        auto script = inlineScript(text);
        return engine->createMovementInstance({ movement, &item, &position }, frame.context, script)
            ->executeMovement(text);
    };
    // Packs both points into one number: 10 + 50 * 1000 is 50010, so swapped or scaled points
    // would show.
    EXPECT_EQ(value("return obj.getpoint(0) + obj.getpoint(1) * 1000"), 50010);
    EXPECT_EQ(value("return obj.getpoint('num')"), 2);
    EXPECT_EQ(value("local i = obj.getpoint('index') local a, b = obj.getpoint(0), obj.getpoint(1)"
                    " return a + (b - a) * (i - math.floor(i))"),
        30);
    EXPECT_EQ(value("return obj.getpoint(99)"), 50); // clamped
    EXPECT_EQ(value("return (obj.getpoint('accelerate') or obj.getpoint('decelerate')) and 1 or 0"), 0);
    EXPECT_THROW(value("return obj.getpoint('nothing')"), System::Exception);
    // "link": the item's place in its group and the group's size; unlinked, 0 of 1.
    const std::string link = "local at, size = obj.getpoint('link') return at * 10 + size";
    // 0 * 10 + 1 is 1, the place 0 in a group of one.
    EXPECT_EQ(value(link), 1);
    Effect::EffectItemNumber other(items, L"Y", 0, -1000, 1000, 1);
    // The item is deliberately the second member, so that its place differs from the 0 of an
    // unlinked item. Belonging to the group changes nothing until the group is active.
    Effect::EffectItemNumberGroup group(items, L"XY", { &other, &item }, false);
    EXPECT_EQ(value(link), 1);
    group.active = 1;
    // Place 1 in a group of two gives 1 * 10 + 2.
    EXPECT_EQ(value(link), 12);
    // From an effect run there is no item.
    EXPECT_THROW(runEffect(inlineScript("obj.getpoint(0)")), System::Exception);
}

} // namespace

namespace {

// Every script form of the fixtures gives the same object on both engines.
TEST(ScriptForms, BothEnginesAgree)
{
    // Every form gets the same four parameters.
    const std::vector<Effect::ScriptParameter> parameters { { "track0", Kind::number, 30, false, "" },
        { "track1", Kind::number, 2, false, "" }, { "check0", Kind::check, 0, true, "" },
        { "@label", Kind::text, 0, false, "x" } };
    for (const char* file : { "effect.obj2", "filter.anm2", "camera.cam2", "scenechange.scn2" }) {
        Effect::DrawRecord results[2];
        std::wstring messages[2];
        int i = 0;
        // The engines are new for each file, so no global left by one form can affect the next.
        // They are shared pointers because the elements of an initializer list can be copied but
        // not moved out.
        for (auto engine : { std::shared_ptr<Plugin::LuaBase>(std::make_shared<Plugin::LuaScript>()),
                 std::shared_ptr<Plugin::LuaBase>(std::make_shared<Plugin::LuaJitScript>()) }) {
            Frame frame;
            auto script = fixtureScript(file);
            auto run = engine->createEffectInstance(nullptr, frame.context, script, false);
            run->setScriptParameters(parameters);
            run->progress = 0.4f;
            run->executeEffect(script->text);
            // The message is stored first, because the next line advances the index.
            messages[i] = run->message;
            results[i++] = frame.context.drawRecord;
        }
        // Lists the record's fields as a vector, so one comparison covers them all and a failure
        // prints both sides. A field added to DrawRecord is not compared until it is added here.
        const auto fields = [](const Effect::DrawRecord& d) {
            return std::vector<float> { d.x, d.y, d.z, d.rx, d.ry, d.rz, d.sx, d.sy, d.sz, d.cx, d.cy, d.cz, d.alpha };
        };
        // The comparison is exact, with no tolerance for rounding between the engines.
        EXPECT_EQ(fields(results[0]), fields(results[1])) << file;
        EXPECT_EQ(messages[0], messages[1]) << file;
    }
}

TEST_P(ScriptRun, SyntaxErrorIsReportedWithItsLine)
{
    TestSupport::LogCapture log;
    try {
        runEffect(fixtureScript("syntax_error.obj2"));
        FAIL() << "a script that does not compile ran";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find(":3:"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(log.contains("SCRIPT", "\r\n> obj.oy = (2\r\n> obj.oz = 3"));
    // Compiling fails before the first statement runs, so the object is untouched.
    EXPECT_EQ(frame.context.drawRecord.y, 0);
}

} // namespace

namespace {

// Scripts that would run for minutes, take the machine's memory or overflow the thread's
// stack each end with an error, on both engines, and the state runs the next script.
TEST_P(ScriptRun, RunawayScriptsEndWithAClearError)
{
    // The memory limit is static like the time limit. 64 MB is small enough for the large cases to
    // reach it quickly, and the usual limits are put back at the end.
    Plugin::MemoryBudget::setLimit(std::size_t(64) << 20);
    TestSupport::LogCapture log;
    // Error is a part of the message to be found. It tells which limit ended the script, so a case
    // stopped by the wrong one fails.
    struct Case {
        const char* script;
        const char* error;
    };
    // With a short run budget.
    const Case endless[] = {
        // Pattern backtracking: forty nested repetitions tried against forty a's.
        { "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')", "script interrupted" },
        { "for k in string.gmatch(string.rep('a', 40), string.rep('a-', 40) .. 'b') do end", "script interrupted" },
        { "string.gsub(string.rep('(', 30000), '%b()', '')  while true do end", "script interrupted" },
        // Finalisers run with every hook off: a script cannot make one.
        { "getmetatable(newproxy(true)).__gc = function() while true do end end collectgarbage()", "newproxy" },
        // An error handler runs inside the hook that interrupts the run.
        { "xpcall(function() while true do end end, function() while true do end end)", "script interrupted" },
        { "xpcall(error, function() while true do end end)", "script interrupted" },
        { "local ok repeat ok = xpcall(function() while true do end end, function(e) return e end) until false",
            "script interrupted" },
        // Few instructions, each a long C call.
        { "local t = {} for i = 1, 200000 do t[i] = (i * 7919) % 200000 end while true do table.sort(t) end",
            "script interrupted" },
        { "local s = string.rep('x', 2^20) while true do local u = s:upper() end", "script interrupted" },
    };
    // With the usual one: these end long before it.
    const Case large[] = {
        // Values larger than the memory budget are refused before they are built.
        { "local s = string.rep('ab', 2^29, ',')", "not enough memory" },
        { "local s = string.rep('x', 2^30)", "not enough memory" },
        { "local t, s = {}, string.rep('x', 2^24) for i = 1, 256 do t[i] = s end local all = table.concat(t)",
            "not enough memory" },
        { "local t = {} while true do t[#t + 1] = string.rep('x', 2^20 * 10) .. #t end", "not enough memory" },
        { "local t = {} for i = 1, 2^26 do t[i] = i end", "not enough memory" },
        // Chunks that take long to compile.
        { "assert(loadstring(string.rep(' ', 2^24 + 1)))", "chunk too large" },
        { "local n = 0 assert(load(function() n = n + 1 return n < 100 and string.rep(' ', 2^20) or nil end))",
            "chunk too large" },
    };
    // With the usual memory budget too: nested C calls end before the thread's stack does.
    const Case nested[] = {
        { "local function f() coroutine.wrap(f)() end local ok, e = pcall(f) error(e:sub(-16), 0)",
            "C stack overflow" },
        { "local function f() local ok, e = coroutine.resume(coroutine.create(f)) error(e, 0) end f()",
            "C stack overflow" },
        { "local function f() return (('x'):gsub('.', f)) end f()", "stack overflow" },
    };
    // Runs one case and checks that it ends with the expected error, that it ends at all in
    // reasonable time, and that the state is still usable. It reads no limits itself; the caller
    // sets them before each group.
    const auto expectError = [&](const Case& c) {
        const auto start = std::chrono::steady_clock::now();
        try {
            runMovement(inlineScript(c.script));
            ADD_FAILURE() << "no error: " << c.script;
        } catch (const System::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.script << ": " << e.what();
        }
        // The 20 seconds are far above the limits in force, so a slow machine does not fail the
        // test, but work that goes on long after its limit does.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.script;
        // This text differs from the one just cut, so it runs although the frame is the same.
        EXPECT_EQ(runMovement(inlineScript("return 3")), 3) << c.script;
    };
    // The concat case holds one 16 MB string 256 times, which costs little until the joined 4 GB
    // are asked for. The growing loop appends #t, because Lua keeps equal strings only once and
    // identical ones would not fill the memory.
    for (const Case& c : large)
        expectError(c);
    // More memory is allowed for the nested cases, so that they meet the stack limit and not the
    // memory one.
    Plugin::MemoryBudget::setLimit(std::size_t(512) << 20);
    for (const Case& c : nested)
        expectError(c);
    // Several of these cases spend their time inside a single C call, where no Lua instruction is
    // executed and an instruction hook does not fire. The pattern functions therefore have to
    // notice the limit themselves. The newproxy case is different: it fails at once, before a
    // finaliser can be set.
    Plugin::RunBudget::setLimit(std::chrono::milliseconds(300));
    for (const Case& c : endless)
        expectError(c);
    Plugin::RunBudget::setLimit(std::chrono::milliseconds(5000));
    Plugin::MemoryBudget::setLimit(std::size_t(512) << 20);
}

// A chunk that compiles for longer than the run's time is cut as a loop is; a script cut
// for its time is not run again for the same frame until the script, its settings, the
// frame or the project change (each redraw would hold a render worker for the whole time).
TEST_P(ScriptRun, ScriptsCutForTheirTimeAreCutWhileCompilingAndNotRunAgainForTheSameFrame)
{
    Plugin::RunBudget::setLimit(std::chrono::milliseconds(50));
    // Turns the outcome into text, so that a finished script, a cut one and a skipped one can be
    // told apart. "no error" satisfies neither of the two tests below.
    const auto error = [&](const std::string& text) -> std::string {
        try {
            runMovement(inlineScript(text));
        } catch (const System::Exception& e) {
            return e.what();
        }
        return "no error";
    };
    // Cut means the script really ran and was stopped now. The second condition keeps out a
    // refusal whose message also mentions an interruption.
    const auto cut = [](const std::string& text) {
        return text.find("script interrupted") != std::string::npos && text.find("not run again") == std::string::npos;
    };
    const auto skipped = [](const std::string& text) { return text.find("not run again") != std::string::npos; };
    // Sixteen megabytes less four bytes of statements: under the chunk limit.
    const std::string compiles = "assert(loadstring(string.rep('a=1 ', 2^22 - 1)))";
    // The time goes into compiling, inside one C call and before any statement of the loaded chunk
    // runs, so the limit has to hold in the loader too.
    EXPECT_TRUE(cut(error(compiles))) << error(compiles);
    EXPECT_EQ(runMovement(inlineScript("return 3")), 3);

    const std::string endless = "while true do end";
    // The result is kept, because asking again for the same script and frame would give the
    // skipped message.
    const std::string first = error(endless);
    EXPECT_TRUE(cut(first)) << first;
    EXPECT_TRUE(skipped(error(endless))) << "the same frame again";
    // Only a Lua comment is added. The behaviour is the same, but the text differs, and that is
    // enough for the script to run again.
    EXPECT_TRUE(cut(error(endless + " -- changed"))) << "the script changed";
    // Moves on from frame 13. The first try at frame 14 is cut, and only the second one there is
    // skipped.
    frame.context.frame = 14;
    EXPECT_TRUE(cut(error(endless))) << "another frame";
    EXPECT_TRUE(skipped(error(endless)));
    // Only the script that was cut is held back; another one runs at the same frame.
    EXPECT_EQ(runMovement(inlineScript("return 3")), 3);
    Plugin::RunBudget::setLimit(std::chrono::milliseconds(5000));
}

// An object function reads every argument it checks before it acts: a wrong one is the
// engine's argument error, raised before the function holds anything of its own, even
// where the call would fail for another reason too. The script catches it and goes on.
TEST_P(ScriptRun, ObjectFunctionsCheckTheirArgumentsBeforeTheyAct)
{
    // Call is the Lua call to try, and error names the position of the argument that must be
    // rejected.
    struct Case {
        const char* call;
        const wchar_t* error;
    };
    // Positions count from 1. In the first case the table at position 4 is accepted and the one at
    // position 6 is not, so the functions check by position and kind. The second case leaves out
    // the third argument altogether.
    const Case cases[] = {
        { "obj.pixelshader('none', 'object', 'object', {}, 'draw', {})", L"bad argument #6" },
        { "obj.pixelshader('none', 'object')", L"bad argument #3" },
        { "obj.computeshader('none', 'object', 'object', {}, 1, 1, 1, {})", L"bad argument #8" },
        { "obj.getvalue('x', {})", L"bad argument #2" },
        { "obj.getvalue(0, 1, {})", L"bad argument #3" },
        { "obj.setoption('billboard', {})", L"bad argument #2" },
        { "obj.getoption('track_mode', {})", L"bad argument #2" },
        { "obj.clearbuffer('object', {})", L"bad argument #2" },
        { "obj.load('tempbuffer', 0, 0, 1, {})", L"bad argument #5" },
    };
    for (const Case& c : cases) {
        // Both mes calls add to one message: first the caught error, then " and on". The ending
        // proves that the script continued after the failed call.
        auto script = inlineScript(
            "local ok, e = pcall(function() " + std::string(c.call) + " end) mes(tostring(e)) mes(' and on')");
        auto run = effectRun(script);
        run->executeEffect(script->text);
        EXPECT_NE(run->message.find(c.error), std::wstring::npos) << c.call << " gave " << run->message;
        EXPECT_TRUE(run->message.ends_with(L" and on")) << c.call;
    }
}

// Outside a run nothing is refused: a state that a script filled still takes the
// program's own calls, and its next script finds the memory it left.
TEST_P(ScriptRun, MemoryBudgetHoldsOnlyDuringRuns)
{
    Plugin::MemoryBudget::setLimit(std::size_t(64) << 20);
    // The table is a global, so what it holds survives the failed run and stays in the state.
    EXPECT_THROW(runMovement(inlineScript("kept = {} while true do kept[#kept + 1] = string.rep('x', 2^20) end")),
        System::Exception);
    // Reads the table at the same nesting level, but from an effect run. More than ten entries
    // show that the earlier work was kept and not thrown away with the error.
    auto script = inlineScript("obj.ox = #kept > 10 and 1 or 0");
    runEffect(script);
    EXPECT_EQ(frame.context.drawRecord.x, 1);
    // Once the table is dropped and collected, a string of 2^24 bytes, 16 MB, fits under the limit
    // again. The same state recovers without being rebuilt.
    EXPECT_EQ(runMovement(inlineScript("kept = nil collectgarbage() return #string.rep('x', 2^24)")), 1 << 24);
    Plugin::MemoryBudget::setLimit(std::size_t(512) << 20);
}

// The pattern functions, string.rep and table.concat are the states' own; they give the
// results and errors the engines gave.
TEST_P(ScriptRun, StringFunctionsKeepTheirResults)
{
    // Result is what the expression returns, with several values joined by spaces.
    struct Case {
        const char* expression;
        const wchar_t* result;
    };
    // Negative starts count from the end: in 'abcb' a start of -2 is position 3, so the b at 4 is
    // found and not the one at 2. An empty pattern matches before each letter and at the end,
    // hence four replacements in 'abc'. In gmatch a leading ^ is an ordinary character and not an
    // anchor.
    const Case cases[] = {
        { "string.find('hello world', 'o w')", L"5 7" },
        { "string.find('hello', 'l+')", L"3 4" },
        { "string.find('hello', '(h)(e)')", L"1 2 h e" },
        { "string.find('a.b', '.', 1, true)", L"2 2" },
        { "string.find('a+b', '+', 1, true)", L"2 2" },
        { "string.find('abc', '', 10)", L"4 3" },
        { "string.find('abc', 'b', -1)", L"nil" },
        { "string.find('abcb', 'b', -2)", L"4 4" },
        { "string.find('abc', '^b')", L"nil" },
        { "string.find('a\\0b', '%z')", L"2 2" },
        { "('x = 1'):match('(%w+)%s*=%s*(%w+)')", L"x 1" },
        { "string.match('  trim  ', '^%s*(.-)%s*$')", L"trim" },
        { "string.match('f(a(b)c)d', '%b()')", L"(a(b)c)" },
        { "string.match('THE (quick) fox', '%f[%a]%a+', 5)", L"quick" },
        { "string.match('hello', '()ll()')", L"3 5" },
        { "string.match('abab', '(a)(b)%1%2')", L"a b" },
        { "string.match('x9y', '[^%a]')", L"9" },
        { "string.match('a-z', '[a%-]+')", L"a-" },
        { "string.match('2024-01-05', '(%d+)-(%d+)-(%d+)$')", L"2024 01 05" },
        { "string.match('hello', 'xyz')", L"nil" },
        { "string.gsub('hello world', 'o', '0')", L"hell0 w0rld 2" },
        { "string.gsub('abc', '%w', '%0%0')", L"aabbcc 3" },
        { "string.gsub('abc', '', '-')", L"-a-b-c- 4" },
        { "string.gsub('hello world', '(%w+)', '<%1>')", L"<hello> <world> 2" },
        { "string.gsub('hello', 'l', { l = 'L' })", L"heLLo 2" },
        { "string.gsub('hello', '.', function(c) if c ~= 'l' then return c:upper() end end)", L"HEllO 5" },
        { "string.gsub('abc', '^a', 'x')", L"xbc 1" },
        { "string.gsub('aaa', 'a', 'b', 2)", L"bba 2" },
        { "string.gsub('a b', '%s', 5)", L"a5b 1" },
        { "(function() local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v end "
          "return table.concat(t, ',') end)()",
            L"a1,b2" },
        { "(function() local n = 0 for w in ('abc'):gmatch('') do n = n + 1 end return n end)()", L"4" },
        { "string.gmatch('^a^a', '^a')()", L"^a" },
        { "string.rep('ab', 3)", L"ababab" },
        { "#string.rep('xyz', 100000)", L"300000" },
        { "string.rep('x', 0) .. string.rep('x', -1) .. string.rep('', 1e15) .. '.'", L"." },
        { "table.concat({ 1, 'b', 3 }, '-')", L"1-b-3" },
        { "table.concat({ 'a', 'b', 'c' }, '', 2, 3)", L"bc" },
    };
    // The 33 captures are one more than Lua's limit of 32. The pattern of 300 optional letters is
    // well formed and fails only for the depth of its matching.
    const Case errors[] = {
        { "string.find('a', '%')", L"malformed pattern (ends with '%')" },
        { "string.find('a', '[a')", L"malformed pattern (missing ']')" },
        { "string.find('a', '(()')", L"unfinished capture" },
        { "string.find('a', '%1')", L"invalid capture index" },
        { "string.match('a', 'a)')", L"invalid pattern capture" },
        { "string.find('a', '%f')", L"missing '[' after '%f' in pattern" },
        { "string.find('a', '%b')", L"unbalanced pattern" },
        { "string.find('a', string.rep('()', 33))", L"too many captures" },
        { "string.find(string.rep('a', 300), string.rep('a?', 300))", L"pattern too complex" },
        { "string.gsub('a', 'a', '%2')", L"invalid capture index" },
        { "string.gsub('a', 'a', true)", L"string/function/table expected" },
        { "string.gsub('a', 'a', function() return {} end)", L"invalid replacement value (a table)" },
        { "string.find(nil, 'a')", L"bad argument #1" },
        { "table.concat({ 'a', {} })", L"in table for 'concat'" },
    };
    // Evaluates the expression twice, once for the values and once to count them, so it must give
    // the same both times. The count comes from select because # is unreliable on a table with
    // nils, and tostring turns those nils into text that table.concat accepts.
    const auto show = [&](const std::string& expression) {
        auto script = inlineScript("local r = { " + expression + " } for i = 1, select('#', " + expression
            + ") do r[i] = tostring(r[i]) end " + "mes(table.concat(r, ' '))");
        auto run = effectRun(script);
        run->executeEffect(script->text);
        return run->message;
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(c.expression), c.result) << c.expression;
    for (const Case& c : errors) {
        // pcall returns false and then the message; select drops the status, so only the message
        // is shown.
        const std::wstring message = show("select(2, pcall(function() return " + std::string(c.expression) + " end))");
        // Searches for a part only, since the engine may put a position or a function name around
        // the text.
        EXPECT_NE(message.find(c.result), std::wstring::npos) << c.expression << " gave " << message;
    }
}

} // namespace
