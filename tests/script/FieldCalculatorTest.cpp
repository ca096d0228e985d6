// Typed values of number fields: arithmetic through the default engine, plain numbers,
// and every non-finite or unreadable text refused.
#include "script/FieldCalculator.h"

#include <gtest/gtest.h>

#include <optional>

#include "foundation/StringHelper.h"
#include "script/ScriptService.h"

namespace {

TEST(FieldCalculator, TypedTextToValueOrError)
{
    Plugin::ScriptService service;
    service.registerEngines();
    struct Case {
        const wchar_t* text;
        std::optional<double> value; // none: an error
    };
    const Case cases[] = {
        { L"1+2*3", 7 },
        { L"2^10", 1024 },
        { L"-3.5", -3.5 },
        { L"(1 + 2) % 2", 1 },
        { L"12", 12 },
        { L"  42 px", 42 },
        { L"+8", 8 },
        // Arithmetic the engine refuses falls back to the number the text begins with.
        { L"3 +", 3 },
        { L"1.5.2", 1.5 },
        { L"1e3", 1000 },
        { L"math.sin(1)", std::nullopt }, // no standard library in the calculator
        { L"(1", std::nullopt },
        // Results and texts that are not finite numbers never reach a field.
        { L"1/0", std::nullopt },
        { L"-1/0", std::nullopt },
        { L"0/0", std::nullopt },
        { L"inf", std::nullopt },
        { L"nan", std::nullopt },
        { L"1e999", std::nullopt },
        { L"abc", std::nullopt },
        { L"", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.text));
        const Plugin::FieldCalculator::Result result = Plugin::FieldCalculator::evaluate(&service, c.text);
        EXPECT_EQ(result.ok, c.value.has_value()) << result.value;
        if (c.value)
            EXPECT_EQ(result.value, *c.value);
        else
            EXPECT_FALSE(result.error.empty());
    }
}

TEST(FieldCalculator, WithoutExpressionsOrEngineTheTextIsANumber)
{
    Plugin::ScriptService service;
    service.registerEngines();
    EXPECT_EQ(Plugin::FieldCalculator::evaluate(&service, L"1+2", false).value, 1);
    EXPECT_EQ(Plugin::FieldCalculator::evaluate(nullptr, L"1+2").value, 1);
}

} // namespace
