// Parameter item base: owner list order, flags through clone, checked casts, file paths.
#include <gtest/gtest.h>

#include "effect/item/EffectItem.h"

namespace {

// Smallest concrete item: the value is a plain string, so the tests exercise the base class and
// not any value parsing. Passing the list to the base constructor is what enters the item in it.
class PlainItem : public Effect::EffectItem {
public:
    PlainItem(Effect::EffectItemList& items, std::wstring name, uint8_t type = typeString)
        : EffectItem(items, type, std::move(name))
    {
    }
    // The checked cast to<PlainItem>() throws for an item of another class, so a mismatched copy
    // cannot read a foreign object.
    void copyValue(const EffectItem& other) override { value = other.to<PlainItem>().value; }
    bool equals(const EffectItem& other) const override { return value == other.to<PlainItem>().value; }
    // Goes through the copy constructor, which carries the flags, name and type over but enters
    // the copy in no list.
    std::unique_ptr<EffectItem> clone() const override { return std::unique_ptr<EffectItem>(new PlainItem(*this)); }
    std::string toString() const override { return value; }
    void fromString(std::string_view text) override { value = text; }
    std::string value;
};

// Adds nothing but a distinct type, which the checked cast can tell apart from PlainItem.
class OtherItem : public PlainItem {
    using PlainItem::PlainItem;
};

TEST(EffectItem, ItemsJoinTheirOwnerListInConstructionOrder)
{
    Effect::EffectItemList items;
    PlainItem a(items, L"a"), b(items, L"b"), c(items, L"c");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], &a);
    EXPECT_EQ(items[1], &b);
    EXPECT_EQ(items[2], &c);
}

TEST(EffectItem, CloneKeepsFlagsNameAndValueButJoinsNoList)
{
    Effect::EffectItemList items;
    PlainItem item(items, L"拡大率");
    item.notifyChange = 1;
    item.noSave = 1;
    item.hidden = 1;
    item.value = "v";
    auto copy = item.clone();
    // Still 1: the owner list holds the original alone, so whoever called clone() is the one owner
    // of the copy.
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(copy->name, L"拡大率");
    EXPECT_EQ(copy->type, Effect::EffectItem::typeString);
    EXPECT_EQ(copy->notifyChange, 1);
    EXPECT_EQ(copy->noSave, 1);
    EXPECT_EQ(copy->hidden, 1);
    EXPECT_TRUE(copy->equals(item));
}

TEST(EffectItem, DefaultsOfTheOptionalOperations)
{
    Effect::EffectItemList items;
    PlainItem item(items, L"x");
    // PlainItem overrides neither of the two readers used here. Both defaults end in fromString,
    // and the older format's extra arguments have no effect on the value.
    item.fromNumberString("12");
    EXPECT_EQ(item.value, "12");
    item.fromLmoString("34", L"old", L"effect", true);
    EXPECT_EQ(item.value, "34");
    EXPECT_EQ(item.getFilePath(), nullptr);
    // Caught by hand and not with EXPECT_THROW, because the message has to be checked too. If
    // nothing is thrown, FAIL() ends the test.
    try {
        item.setFilePath(L"/a.png");
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("not implement."), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Effect::EffectItem::setFilePath"), std::string::npos);
    }
}

TEST(EffectItem, CheckedCastRefusesAnotherClass)
{
    Effect::EffectItemList items;
    PlainItem plain(items, L"p");
    OtherItem other(items, L"o");
    // The cast to the base makes to<>() start from a base reference, as real callers do. A derived
    // object passes as its parent class, while the reverse cast below must throw.
    EXPECT_EQ(&static_cast<Effect::EffectItem&>(other).to<PlainItem>(), &other);
    try {
        static_cast<Effect::EffectItem&>(plain).to<OtherItem>();
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("invalid effect item type."), std::string::npos);
    }
}

TEST(EffectItem, OnlyFileBearingCodesAcceptADroppedFile)
{
    Effect::EffectItemList items;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end. All 256 codes are tried, so a newly accepted one fails here.
    for (int code = 0; code < 256; ++code) {
        PlainItem item(items, L"x", static_cast<uint8_t>(code));
        bool expected = code == 6 || code == 13 || code == 15 || code == 20;
        EXPECT_EQ(item.acceptsFilePath(), expected) << code;
    }
}

} // namespace
