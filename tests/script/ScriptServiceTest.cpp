// Engine lookup and the calculator of arithmetic typed into number fields.
#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "script/RunBudget.h"
#include "script/ScriptService.h"

namespace {

TEST(ScriptService, FindsEnginesByExactKey)
{
    Plugin::ScriptService service;
    service.registerEngines();
    // A null key gives the same engine as "luaJIT", which makes that one the default.
    EXPECT_EQ(service.findScriptPlugin(nullptr), service.findScriptPlugin("luaJIT"));
    EXPECT_EQ(service.findScriptPlugin("lua")->name(), L"Lua5.1.4");
    // Keys are case-sensitive, and an unknown one throws instead of falling back to the default.
    EXPECT_THROW(service.findScriptPlugin("LuaJIT"), System::Exception);
}

TEST(ScriptService, CalculatorEvaluatesArithmeticOnly)
{
    Plugin::ScriptService service;
    // The calculator throws until registerEngines() has run.
    EXPECT_THROW(service.executeCalc(L"1+1"), System::Exception);
    service.registerEngines();
    struct Case {
        const wchar_t* text;
        double value;
    };
    // Each result is exactly representable in binary, so EXPECT_EQ on doubles needs no tolerance.
    const Case cases[] = { { L"1+2*3", 7 }, { L"2^10", 1024 }, { L"(10-4)/4", 1.5 }, { L"-.5", -0.5 }, { L"7%4", 3 } };
    for (const Case& c : cases)
        EXPECT_EQ(service.executeCalc(c.text), c.value);
    // No libraries in the expression state, and nothing but an expression compiles.
    EXPECT_THROW(service.executeCalc(L"math.sin(1)"), System::Exception);
    EXPECT_THROW(service.executeCalc(L"1+"), System::Exception);
    // The endless loop below is a valid expression, so only the time limit ends it. The limit is
    // static, so it is raised again afterwards for later runs.
    Plugin::RunBudget::setLimit(std::chrono::milliseconds(100));
    EXPECT_THROW(service.executeCalc(L"(function() while true do end end)()"), System::Exception);
    Plugin::RunBudget::setLimit(std::chrono::milliseconds(5000));
    EXPECT_EQ(service.executeCalc(L"1+1"), 2);
}

} // namespace
