// Header lines of script movements, and values when the script fails.
#include <gtest/gtest.h>

#include <stdexcept>

#include "effect/context/RenderContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/script/ScriptMovement.h"
#include "support/LogCapture.h"

namespace {

// An engine that answers its key, to see which one a movement took.
class KeyEngine : public Effect::ScriptMovementEngine {
public:
    explicit KeyEngine(double value)
        : value_(value)
    {
    }
    double executeMovement(const Effect::ScriptMovement&, const Effect::EffectItemNumber&,
        const Effect::SectionPosition&, const Effect::RenderContext&) const override
    {
        // A negative value is the switch for failure, so one class covers both a working and a
        // throwing engine.
        if (value_ < 0)
            throw std::runtime_error("boom");
        return value_;
    }

private:
    double value_;
};

// Each outcome can be told apart by the movement's value: no key gives the default engine and 1,
// "lua" gives 2, and "bad" gives an engine that is found but throws when run. Any other key
// already fails here.
std::shared_ptr<const Effect::ScriptMovementEngine> findEngine(const std::string* key)
{
    if (!key)
        return std::make_shared<KeyEngine>(1);
    if (*key == "lua")
        return std::make_shared<KeyEngine>(2);
    if (*key == "bad")
        return std::make_shared<KeyEngine>(-1);
    throw std::runtime_error("not found script plugin.");
}

// An empty section position and context are enough, since KeyEngine ignores its arguments.
double valueOf(const Effect::ScriptMovement& movement)
{
    Effect::EffectItemList items;
    Effect::EffectItemNumber item(items, L"X", 0, 0, 100, 1);
    return movement.getValue(item, {}, Effect::RenderContext {});
}

TEST(ScriptMovement, HeaderLinesSetTheOptions)
{
    // One param line has a name and a number, the other a number alone, which makes one name but
    // two defaults. The first "--twopoint" sits in a block comment; the second one counts.
    Effect::ScriptMovement movement(L"Swing",
        "return 1\n--speed: 1 , 0\n--param:Width,15\n--param:3.5\n"
        "--[[ skip\n--twopoint\n]]\n--timecontrol\n--information:About\n"
        "--label:Moves\n--twopoint\n--script:lua",
        L"/scripts");
    std::wstring label = L"old";
    movement.makeScriptParams(&label, nullptr, findEngine);
    EXPECT_STREQ(movement.name, L"Swing");
    // Blanks around the numbers of the speed line are accepted.
    EXPECT_EQ(movement.acceleration, 1);
    EXPECT_EQ(movement.deceleration, 0);
    EXPECT_EQ(movement.paramNames, std::vector<std::wstring> { L"Width" });
    EXPECT_EQ(movement.defaultParams, (std::vector<double> { 15, 3.5 }));
    EXPECT_TRUE(movement.timeControl);
    EXPECT_FALSE(movement.editableAtPoints);
    // The value set by "--twopoint"; the field is 0 when that line is not reached, as in the next
    // test.
    EXPECT_EQ(movement.ignoreMiddlePoints, 2);
    EXPECT_EQ(movement.information(), L"About");
    EXPECT_EQ(label, L"Moves");
    EXPECT_EQ(valueOf(movement), 2);
}

TEST(ScriptMovement, FailingHeaderLineStopsTheScan)
{
    TestSupport::LogCapture log;
    // The speed line is the one that fails: the param before it is kept, and the script and
    // twopoint lines after it are not applied.
    Effect::ScriptMovement movement(L"Bad", "--param:1\n--speed:x,1\n--script:lua\n--twopoint", L"");
    const std::string old = "lua";
    movement.makeScriptParams(nullptr, nullptr, findEngine);
    EXPECT_TRUE(log.contains("WARN", "script params load faild [Bad]"));
    EXPECT_EQ(movement.defaultParams, std::vector<double> { 1 });
    EXPECT_EQ(movement.ignoreMiddlePoints, 0);
    // The failed line leaves the acceleration at -1 instead of half applied.
    EXPECT_EQ(movement.acceleration, -1);
    EXPECT_EQ(valueOf(movement), 1); // the default engine, not the later "--script" line's

    // Without a colon the line names no engine, so the old key passed in is used and the value is
    // 2.
    Effect::ScriptMovement noColon(L"NoKey", "--script\n", L"");
    noColon.makeScriptParams(nullptr, &old, findEngine);
    EXPECT_EQ(valueOf(noColon), 2);
    EXPECT_TRUE(noColon.legacy());
}

TEST(ScriptMovement, ScriptFailureGivesZero)
{
    TestSupport::LogCapture log;
    // Finding this engine succeeds; the exception comes only when it runs, and getValue turns it
    // into a warning and 0.
    Effect::ScriptMovement movement(L"Broken", "--script:bad", L"");
    movement.makeScriptParams(nullptr, nullptr, findEngine);
    EXPECT_EQ(valueOf(movement), 0);
    EXPECT_TRUE(log.contains("WARN", "script exception: boom"));
}

} // namespace
