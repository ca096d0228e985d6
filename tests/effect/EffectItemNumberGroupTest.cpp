// Number groups: membership, the stored active flag and the member label.
#include <gtest/gtest.h>

#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"

namespace {

// Groups two number items and checks that both point back to the group, whose own value is just
// the active flag, stored as 0 or 1.
TEST(EffectItemNumberGroup, MembersJoinTheGroupAndTheFlagIsItsValue)
{
    Effect::EffectItemList items;
    Effect::EffectItemNumber x(items, L"X", 0, -1000, 1000, 0.1), y(items, L"Y", 0, -1000, 1000, 0.1);
    Effect::EffectItemNumberGroup group(items, L"XY", { &x, &y });
    EXPECT_EQ(x.group, &group);
    EXPECT_EQ(y.group, &group);
    EXPECT_EQ(group.type, 201);
    EXPECT_EQ(group.toString(), "0");
    // A nonzero number counts as on and is written back as 1. Text that is no number throws and
    // leaves the flag as it was.
    group.fromString("3");
    EXPECT_EQ(group.toString(), "1");
    EXPECT_THROW(group.fromString("on"), std::invalid_argument);
    EXPECT_EQ(group.active, 1);
    EXPECT_EQ(group.getMemberLabel(), L"[X,Y]");
    EXPECT_EQ(group.getMemberLabel([](const std::wstring& name) { return name + L"'"; }), L"[X',Y']");
    auto copy = group.clone();
    EXPECT_TRUE(copy->equals(group));
}

} // namespace
