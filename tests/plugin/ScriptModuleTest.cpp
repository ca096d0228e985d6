// Script modules: found in the script folder, registered once by name, and called by
// scripts on both engines through MODULE_CALL_PARAM.
#include <gtest/gtest.h>

#include <filesystem>

#include "effect/context/VideoContext.h"
#include "effect/script/ScriptResource.h"
#include "foundation/Exception.h"
#include "foundation/StringHelper.h"
#include "plugin/ScriptModuleBridge.h"
#include "plugin/ScriptModuleService.h"
#include "script/LuaJitScript.h"
#include "script/LuaScript.h"
#include "script/ScriptPluginInstance.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Loads real module files from a temporary folder through the service. The members are built in
// the order folder, errors, service and destroyed in reverse, so the error callback, which writes
// to errors through this, has a live vector for as long as the service exists.
struct Modules {
    Modules()
    {
        fs::create_directories(folder.file("sub/deeper"));
        // All four are copies of one library, so only the file names tell them apart: fast.math
        // appears twice to force a name clash, and deep lies two folders down, beyond the scan's
        // reach.
        for (const char* name : { "fast.math.mod2", "sub/fast.math.mod2", "sub/deeper/deep.mod2", "sub/other.mod2" })
            fs::copy_file(VETREL2_TEST_SCRIPT_MODULE, folder.file(name));
        service.scan(System::toWide(folder.path()), [](const std::wstring&, const std::wstring&) { return true; });
    }
    TestSupport::TempFolder folder;
    std::vector<std::wstring> errors;
    Plugin::ScriptModuleService service { [this](const std::wstring& text) { errors.push_back(text); } };
};

TEST(ScriptModuleService, ScansTheFolderAndOneBelow)
{
    Modules modules;
    ASSERT_NE(modules.service.find(L"fast.math"), nullptr);
    EXPECT_EQ(modules.service.find(L"fast.math")->information(), L"test module");
    EXPECT_EQ(modules.service.find(L"fast.math")->functions().size(), 6u);
    EXPECT_NE(modules.service.find(L"other"), nullptr);
    EXPECT_EQ(modules.service.find(L"deep"), nullptr);
    // The one error is the second fast.math; the unreached deep module is passed over without a
    // message.
    ASSERT_EQ(modules.errors.size(), 1u);
    EXPECT_EQ(modules.errors[0],
        L"Failed to register script module. [fast.math]\n\nDuplicate effects with the same key exist.");

    // A table from a plug-in, and a file that is not a module.
    SCRIPT_MODULE_FUNCTION none[] = { { nullptr, nullptr } };
    // A table with no information text and only the null terminator in its list still registers,
    // under the path's file name without extension: tools.
    SCRIPT_MODULE_TABLE empty = { nullptr, none };
    modules.service.registerPlugin(empty, L"/plugins/tools.vtx2");
    ASSERT_NE(modules.service.find(L"tools"), nullptr);
    EXPECT_TRUE(modules.service.find(L"tools")->functions().empty());
    modules.service.registerPlugin(System::toWide(modules.folder.write("broken.mod2", "not a library")));
    ASSERT_EQ(modules.errors.size(), 2u);
    // Only the start is compared, since the reason follows it; no name in brackets appears, unlike
    // in the duplicate's message.
    EXPECT_EQ(modules.errors[1].rfind(L"Failed to register script module.\n\n", 0), 0u);
}

class ScriptModuleCall : public testing::TestWithParam<const char*> {
protected:
    ScriptModuleCall()
    {
        Plugin::ScriptModuleLink::install(std::make_shared<Plugin::ScriptModuleBridge>(modules.service));
    }
    // The link outlives a single test, so it is cleared here, before the members and with them the
    // service are destroyed.
    ~ScriptModuleCall() override { Plugin::ScriptModuleLink::install(nullptr); }

    // Each call makes a fresh script and instance, while the engine and context are shared by all
    // runs of one test.
    double run(const std::string& text)
    {
        auto script = std::make_shared<Effect::ScriptResource>();
        script->name = L"module test";
        return engine->createMovementInstance({}, context, script)->executeMovement(text);
    }

    Modules modules;
    // The explicit base pointer gives both branches a common type; any parameter other than "lua"
    // selects LuaJIT.
    std::unique_ptr<Plugin::LuaBase> engine = std::string(GetParam()) == "lua"
        ? std::unique_ptr<Plugin::LuaBase>(std::make_unique<Plugin::LuaScript>())
        : std::make_unique<Plugin::LuaJitScript>();
    Effect::VideoContext context;
};

TEST_P(ScriptModuleCall, FunctionsReadArgumentsAndPushResults)
{
    struct Case {
        const char* script;
        double value;
    };
    // Scripts answer with one number, so true or false becomes 1 or 0, and the tables case packs
    // its results: x2 = 8, n = 3 and an array sum of 16 give 8316. The call m:method(5) also
    // passes m itself as the first argument.
    const Case cases[] = {
        { "local m = obj.module('fast.math') return m.sum(1, 2, 3.5)", 6.5 },
        { "local m = obj.module('fast.math') local a, b, c = m.three()"
          " return (a == 1 and b == 'two' and c == true) and 1 or 0",
            1 },
        { "local m = obj.module('fast.math') return select('#', m.nothing())", 0 },
        { "local m = obj.module('fast.math') local t, a = m.tables({x = 4}, {7, 8, 9})"
          " return t.x2 * 1000 + t.n * 100 + a[1] + a[2] + a[3]",
            8000 + 300 + 16 },
        { "local m = obj.module('fast.math') local ok, v = m:method(5) return ok and v or -1", 5 },
        { "return obj.module('fast.math') ~= obj.module('fast.math') and 1 or 0", 1 },
        { "local ok, e = pcall(obj.module('fast.math').fail) return (not ok and e == '50% wrong') and 1 or 0", 1 },
        { "local ok, e = pcall(obj.module, 'missing') return (not ok and e:find('module not found', 1, true)) and 1 or "
          "0",
            1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(run(c.script), c.value) << c.script;
}

INSTANTIATE_TEST_SUITE_P(Engines, ScriptModuleCall, testing::Values("lua", "luaJIT"));

} // namespace
