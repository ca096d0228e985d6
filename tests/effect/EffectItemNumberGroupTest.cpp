// Number groups: membership, the stored active flag, the member label and the value-point rule.
#include <gtest/gtest.h>

#include "effect/context/RenderContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"

namespace {

TEST(EffectItemNumberGroup, MembersJoinTheGroupAndTheFlagIsItsValue)
{
    Effect::EffectItemList items;
    Effect::EffectItemNumber x(items, L"X", 0, -1000, 1000, 0.1), y(items, L"Y", 0, -1000, 1000, 0.1);
    Effect::EffectItemNumberGroup group(items, L"XY", { &x, &y });
    EXPECT_EQ(x.group, &group);
    EXPECT_EQ(y.group, &group);
    EXPECT_EQ(group.type, 201);
    EXPECT_EQ(group.toString(), "0");
    group.fromString("3");
    EXPECT_EQ(group.toString(), "1");
    EXPECT_THROW(group.fromString("on"), std::invalid_argument);
    EXPECT_EQ(group.active, 1);
    EXPECT_EQ(group.getMemberLabel(), L"[X,Y]");
    EXPECT_EQ(group.getMemberLabel([](const std::wstring& name) { return name + L"'"; }), L"[X',Y']");
    auto copy = group.clone();
    EXPECT_TRUE(copy->equals(group));
}

TEST(EffectItemNumberGroup, ValuePointsFollowTheMemberWithTheMostValues)
{
    Effect::EffectItemList items;
    Effect::EffectItemNumber x(items, L"X", 0, -1000, 1000, 1), y(items, L"Y", 0, -1000, 1000, 1);
    Effect::EffectItemNumberGroup single(items, L"X", { &x });
    Effect::ObjectFrames object { 0, 100, { 50 } };
    Effect::RenderContext section;
    section.object = &object;
    section.frame = 25;
    section.position = object.locate(25);
    // One value holds everywhere; three values (start, middle, end) only on the points.
    EXPECT_TRUE(single.isAtValuePoint(section));
    y.values = { 0, 0, 0 };
    Effect::EffectItemNumberGroup both(items, L"XY", { &x, &y });
    EXPECT_FALSE(both.isAtValuePoint(section));
    section.frame = 50;
    section.position = object.locate(50);
    EXPECT_TRUE(both.isAtValuePoint(section));
    Effect::EffectItemNumberGroup empty(items, L"none", {});
    EXPECT_TRUE(empty.isAtValuePoint(section));
}

} // namespace
