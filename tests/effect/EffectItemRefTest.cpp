// Item references: display names, group names, undo recording, the items the
// time-control pane collects and the text item of a text object.
#include <gtest/gtest.h>

#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/item/EffectItemRef.h"
#include "effect/item/EffectItemText.h"
#include "effect/movement/MovementList.h"

// The edit model's object is not part of this library: the tests stand in a plain
// holder of an effect chain and give the references access to it.
namespace Edit {
class Object {
public:
    // Tests fill this by hand. The references see it through the accessor that the fixture
    // installs in SetUp.
    Effect::EffectItemRef::EffectList chain;
};
} // namespace Edit

namespace {

using Effect::EffectBase;
using Effect::EffectItemNumber;
using Effect::EffectItemRef;

const wchar_t blurName[] = L"ぼかし";
const wchar_t imageName[] = L"画像ファイル";
const wchar_t drawName[] = L"標準描画";
const wchar_t textName[] = L"テキスト";
// Same text as textName but a separate array, so its address differs.
// TextItemOnlyOfTheRegisteredTextObject relies on this: two Text effects built from the two arrays
// differ in nothing else.
const wchar_t scriptTextName[] = L"テキスト";

class Plain : public EffectBase {
public:
    Plain(const wchar_t* name, uint8_t type)
        : EffectBase(name, type, mediaVideo, L"")
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Plain>(name, type); }
    EffectItemNumber x { items, L"X", 0, -100, 100, 1 };
    EffectItemNumber y { items, L"Y", 0, -100, 100, 1 };
    EffectItemNumber z { items, L"Z", 0, -100, 100, 1 };
    // Must stay below x, y and z, because members are initialised in declaration order and the
    // group takes their addresses. The tests that need an item to know its group set item->group
    // themselves.
    Effect::EffectItemNumberGroup group { items, L"Group", { &x, &y, &z }, true };
    EffectItemNumber speed { items, L"速度", 0, -100, 100, 1 };
};

class Text : public EffectBase {
public:
    explicit Text(const wchar_t* name)
        : EffectBase(name, typeInput, mediaVideo, L"")
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Text>(name); }
    EffectItemNumber size { items, L"サイズ", 34, 1, 1000, 1 };
    Effect::EffectItemText text { items, L"テキスト", L"" };
};

// The hooks of EffectItemRef are static and so shared by the whole process. SetUp installs the
// chain access that each test needs, and TearDown clears all three hooks so that nothing leaks
// into the next test.
class EffectItemRefTest : public testing::Test {
protected:
    void SetUp() override
    {
        // With no declared return type the lambda returns a copy of the chain, so a later change
        // to object->chain shows up at the next call and not in a list already handed out.
        EffectItemRef::setChainAccess([](const Edit::Object& object) { return object.chain; });
    }
    void TearDown() override
    {
        EffectItemRef::setChainAccess({});
        // The undo test's recorder captures a local vector by reference, so it must not stay
        // installed once that test has returned.
        EffectItemRef::setUndoRecorder({});
        EffectItemRef::setTextObjectName(nullptr);
    }
    std::shared_ptr<Edit::Object> object = std::make_shared<Edit::Object>();
};

TEST_F(EffectItemRefTest, DisplayNames)
{
    auto blur = std::make_shared<Plain>(blurName, EffectBase::typeFilter);
    EffectItemRef ref { object, blur, &blur->speed, {} };
    EXPECT_EQ(ref.getDisplayName(), L"ぼかし [速度]");
    // Two further effects of the same name add the suffix for "multiple" once; their names are not
    // listed.
    ref.others = { std::make_shared<Plain>(blurName, EffectBase::typeFilter),
        std::make_shared<Plain>(blurName, EffectBase::typeFilter) };
    EXPECT_EQ(ref.getDisplayName(), L"ぼかし [速度] (複数)");

    // An output effect shows its object's input.
    auto image = std::make_shared<Plain>(imageName, EffectBase::typeInput);
    // Drawn effects show the input's name, so the chain must hold both: the label takes its first
    // part from image and the item name X from draw.
    auto draw = std::make_shared<Plain>(drawName, EffectBase::typeOutput);
    object->chain = { image, draw };
    EXPECT_EQ((EffectItemRef { object, draw, &draw->x, {} }.getDisplayName()), L"画像ファイル [X]");
}

TEST_F(EffectItemRefTest, GroupNamesStartWithTheItemAndWrapAround)
{
    auto blur = std::make_shared<Plain>(blurName, EffectBase::typeFilter);
    // The group already lists its members. This sets the link in the other direction, from each
    // item to its group.
    for (auto* item : { &blur->x, &blur->y, &blur->z })
        item->group = &blur->group;
    // Y is the second of X, Y, Z, so the list starts there, goes on to Z and wraps to X. The speed
    // item has no group and is shown alone.
    EXPECT_EQ((EffectItemRef { object, blur, &blur->y, {} }.getGroupDisplayName()), L"ぼかし [Y,Z,X]");
    EXPECT_EQ((EffectItemRef { object, blur, &blur->speed, {} }.getGroupDisplayName()), L"ぼかし [速度]");
    // An inactive group no longer counts, so the same reference names just its own item.
    blur->group.active = 0;
    EXPECT_EQ((EffectItemRef { object, blur, &blur->y, {} }.getGroupDisplayName()), L"ぼかし [Y]");
}

TEST_F(EffectItemRefTest, UndoIsRecordedForTheEffectThenTheOthers)
{
    auto first = std::make_shared<Plain>(blurName, EffectBase::typeFilter);
    auto second = std::make_shared<Plain>(blurName, EffectBase::typeFilter);
    std::vector<EffectBase*> recorded;
    EffectItemRef::setUndoRecorder(
        [&](const std::shared_ptr<EffectBase>& effect) { recorded.push_back(effect.get()); });
    // The order matters as well as the set: the reference's own effect comes first, then the
    // others in their stored order.
    EffectItemRef { object, first, &first->x, { second } }.recordUndo();
    EXPECT_EQ(recorded, (std::vector<EffectBase*> { first.get(), second.get() }));
}

TEST_F(EffectItemRefTest, CollectTakesCurveItemsAndOnlyTheFirstOfAGroup)
{
    auto blur = std::make_shared<Plain>(blurName, EffectBase::typeFilter);
    object->chain = { blur };
    // This movement is set but does not qualify its item for the time-control pane, so the result
    // is still empty.
    blur->z.movement = Effect::MovementList::find(L"直線移動");
    EXPECT_TRUE(EffectItemRef::collect(object).empty());

    // X and Y form a group of two with the time-controlled movement.
    blur->group.members = { &blur->x, &blur->y };
    for (auto* item : { &blur->x, &blur->y }) {
        item->group = &blur->group;
        item->movement = Effect::MovementList::linearSpeed();
    }
    // Speed belongs to no group and has a time-controlled movement, so it is collected on its own
    // account.
    blur->speed.movement = Effect::MovementList::find(L"補間移動(時間制御)");
    const auto refs = EffectItemRef::collect(object);
    // ASSERT stops the test here on a wrong size, before refs[0] and refs[1] are read. Three items
    // qualify by movement, but Y is left out as the second of its group, which leaves X and speed.
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].item, &blur->x);
    EXPECT_EQ(refs[1].item, &blur->speed);
    EXPECT_EQ(refs[0].effect, blur);
    EXPECT_EQ(refs[0].object, object);
}

TEST_F(EffectItemRefTest, TextItemOnlyOfTheRegisteredTextObject)
{
    // Registers the array itself. The effect built from the same array below is recognised as the
    // text object.
    EffectItemRef::setTextObjectName(textName);
    auto text = std::make_shared<Text>(textName);
    object->chain = { text };
    const EffectItemRef found = EffectItemRef::findTextItem(object);
    EXPECT_EQ(found.item, &text->text);
    EXPECT_EQ(found.effect, text);

    // A script of the same name is another effect.
    object->chain = { std::make_shared<Text>(scriptTextName) };
    EXPECT_EQ(EffectItemRef::findTextItem(object).item, nullptr);
    // An empty chain gives a reference with a null item, the same answer as for a chain without
    // the text object.
    object->chain.clear();
    EXPECT_EQ(EffectItemRef::findTextItem(object).item, nullptr);
}

} // namespace
