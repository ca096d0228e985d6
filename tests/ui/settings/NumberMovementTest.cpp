// The movement menu's edits of a number row: another movement or a movement flag, on
// the item (or its enabled group) of every selected object, as one undo step. The edit
// rebuilds the blocks, which waits until the menu's handler has returned.
#include "ui/settings/SettingPaneFixture.h"

#include "effect/item/EffectItemNumberGroup.h"
#include "effect/movement/MovementList.h"
#include "ui/settings/EffectItemNumberControl.h"

namespace {

using Component::EffectItemNumberControl;

// Names are compared as strings, because comparing the two pointers would compare addresses. The
// result is borrowed from the built-in list and is null for an unknown name. Tests compare it by
// address with an item's movement.
const Effect::MovementBase* movementNamed(const wchar_t* name)
{
    for (const auto& movement : Effect::MovementList::builtins())
        if (std::wstring(movement->name) == name)
            return movement.get();
    return nullptr;
}

class NumberMovement : public SettingPaneTest::PaneFixture {
protected:
    // The section added at frame 50 cuts the object in two, so a moving number has a start, a
    // middle and an end value. The filter lands at index 2 of the object's effects but is block 1
    // of the pane; the tests use both indices.
    std::shared_ptr<Edit::Object> splitFigure(const wchar_t* filter)
    {
        auto object = add(0, 0, 99);
        addFilters(*object, { filter });
        object->insertSection(50, nullptr);
        return object;
    }
};

TEST_F(NumberMovement, AnotherMovementIsOneStepOnEverySelectedObjectAndTheRowOutlivesIt)
{
    auto first = splitFigure(L"ぼかし");
    auto second = add(1, 0, 99);
    addFilters(*second, { L"ぼかし" });
    second->insertSection(50, nullptr);
    service->setFocusObject(first);
    // Focus decides which object the pane shows, while the selection decides which objects the
    // edit reaches. The second object has to be selected to be changed along with the first.
    select({ first, second });
    const auto* linear = movementNamed(L"直線移動");
    ASSERT_NE(linear, nullptr);
    oneStep([&] {
        auto& row = this->row<EffectItemNumberControl>(1, L"範囲");
        auto* block = pane().blocks[1].get();
        // The call runs on a row that the pane owns. If the rebuild happened inside it, the row
        // would be destroyed while its own method was still running, and the references checked
        // below would dangle.
        row.updateMovement(linear);
        // Still the same block and row: the rebuild waits for the loop.
        EXPECT_TRUE(Component::SettingComponentProbe::isRebuildPending(pane()));
        EXPECT_EQ(pane().blocks[1].get(), block);
        EXPECT_EQ(&this->row<EffectItemNumberControl>(1, L"範囲"), &row);
    });
    for (const auto& object : { first, second }) {
        auto& number = object->effects[2]->items[0]->to<Effect::EffectItemNumber>();
        EXPECT_EQ(number.movement, linear);
        EXPECT_EQ(number.values.size(), 3u);
    }
    // The row is looked up again because the rebuild may have replaced the one used for the edit.
    EXPECT_TRUE(this->row<EffectItemNumberControl>(1, L"範囲").showsTwo());

    // The movement it already has: nothing recorded, the history stays as it is.
    undo->undo(*service);
    runPosted();
    const auto* current = first->effects[2]->items[0]->to<Effect::EffectItemNumber>().movement;
    this->row<EffectItemNumberControl>(1, L"範囲").updateMovement(current);
    runPosted();
    // Recording a new step would discard what can be redone. A redo that survives therefore shows
    // that choosing the current movement recorded nothing.
    EXPECT_TRUE(undo->canRedo());
}

TEST_F(NumberMovement, AnEnabledGroupChangesTogether)
{
    auto object = splitFigure(L"拡張色設定");
    service->setFocusObject(object);
    const auto* linear = movementNamed(L"直線移動");
    // Only the R row is edited. G and B must receive the same movement because the group is
    // enabled.
    oneStep([&] { this->row<EffectItemNumberControl>(1, L"R").updateMovement(linear); });
    for (const wchar_t* name : { L"R", L"G", L"B" }) {
        for (auto* item : object->effects[2]->items) {
            if (item->name == name) {
                EXPECT_EQ(item->to<Effect::EffectItemNumber>().movement, linear) << System::toNarrow(name);
            }
        }
    }
}

TEST_F(NumberMovement, AFlagOfTheCurrentMovementIsOneStep)
{
    const Effect::MovementBase* offered = nullptr;
    // The movement is picked by its properties, not its name: the first listed one whose
    // acceleration is zero or more.
    for (const auto& movement : Effect::MovementList::builtins())
        if (movement->listed && movement->acceleration >= 0)
            offered = movement.get();
    ASSERT_NE(offered, nullptr);
    auto object = splitFigure(L"ぼかし");
    service->setFocusObject(object);
    this->row<EffectItemNumberControl>(1, L"範囲").updateMovement(offered);
    runPosted();
    // This reference stays usable after rows are rebuilt, since the item belongs to the object and
    // not to the pane.
    auto& number = object->effects[2]->items[0]->to<Effect::EffectItemNumber>();
    // The flag is read after the movement was changed, so the check is for a flip from whatever
    // state that left, not for a fixed value.
    const bool was = (number.flags & Effect::EffectItemNumber::flagAcceleration) != 0;
    oneStep([&] {
        this->row<EffectItemNumberControl>(1, L"範囲").updateMovementFlag(Effect::EffectItemNumber::flagAcceleration);
    });
    EXPECT_NE((number.flags & Effect::EffectItemNumber::flagAcceleration) != 0, was);
}

TEST_F(NumberMovement, TheMenuOffersTheListedMovements)
{
    auto object = splitFigure(L"ぼかし");
    service->setFocusObject(object);
    const auto list = pane().movementList(object->effects[2]->items[0]->to<Effect::EffectItemNumber>());
    ASSERT_FALSE(list.empty());
    // The built-in list can hold movements that are not listed, and none of them may reach the
    // menu.
    for (const auto* movement : list)
        EXPECT_TRUE(movement->listed);
    EXPECT_NE(std::find(list.begin(), list.end(), movementNamed(L"直線移動")), list.end());
}

} // namespace
