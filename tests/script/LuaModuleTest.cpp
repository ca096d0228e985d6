// Binding an engine library: complete or not at all.
#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "script/LuaModule.h"
#include "support/LogCapture.h"

namespace {

// Runs "return 6*7" in a new state of the module's engine.
void expectEngineRuns(const Plugin::LuaModule& module)
{
    // These members are function pointers, so calling an unbound one would crash the test program.
    // A failed ASSERT only leaves this helper, and the calling test goes on.
    ASSERT_TRUE(
        module.luaL_newstate && module.luaL_loadstring && module.lua_pcall && module.lua_tonumber && module.lua_close)
        << "the entry points are not bound";
    lua_State* L = module.luaL_newstate();
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(module.luaL_loadstring(L, "return 6*7"), 0);
    // No arguments, one result and no message handler: on success the 42 is on top of the stack,
    // which index -1 reads.
    EXPECT_EQ(module.lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(module.lua_tonumber(L, -1), 42);
    module.lua_close(L);
}

TEST(LuaModule, BindsBothEnginesAndKeepsTheFirstOnASecondLoad)
{
    for (const wchar_t* library : { L"libluajit-5.1.so.2", L"liblua5.1.so.0" }) {
        Plugin::LuaModule module;
        module.loadModule(library);
        ASSERT_NE(module.lua_call, nullptr);
        auto* first = module.luaL_newstate;
        // Asks for the other engine: after libluajit comes liblua5.1, and the reverse. Rebinding
        // would change the luaL_newstate address saved in first.
        module.loadModule(library == std::wstring(L"liblua5.1.so.0") ? L"libluajit-5.1.so.2" : L"liblua5.1.so.0");
        EXPECT_EQ(module.luaL_newstate, first);
        expectEngineRuns(module);
    }
}

TEST(LuaModule, MissingLibraryOrEntryPointLeavesNothingLoaded)
{
    Plugin::LuaModule module;
    TestSupport::LogCapture log;
    EXPECT_THROW(module.loadModule(L"libno-such-engine.so"), System::Exception);
    EXPECT_EQ(module.luaL_checknumber, nullptr);
    try {
        // The macro is a narrow literal, widened character by character; the -1 drops its
        // terminating zero.
        module.loadModule(std::wstring(VETREL2_PARTIAL_LUA, VETREL2_PARTIAL_LUA + sizeof VETREL2_PARTIAL_LUA - 1));
        FAIL() << "a library without lua_pcall was bound";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("lua_pcall"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(log.contains("INFO", "free script module"));
    // A later attempt starts from scratch: a library kept from the failed one would make
    // it do nothing.
    module.loadModule(L"liblua5.1.so.0");
    expectEngineRuns(module);
}

TEST(LuaModule, FreeingANeverLoadedModuleDoesNothing)
{
    // Capturing starts before the module exists, so a line logged by its constructor would also
    // fail the check.
    TestSupport::LogCapture log;
    Plugin::LuaModule module;
    module.freeModule();
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
