// The control objects' edits on a project of real effects: adding each control and
// changing its items are undone to the same file bytes and redone to the edited ones.
#include <functional>

#include "EditCommandSupport.h"
#include "builtin/control/GroupAudioControl.h"
#include "builtin/control/GroupControl.h"
#include "builtin/control/TimeControl.h"
#include "builtin/transition/SceneChange.h"
#include "edit/UpdateSection.h"
#include "effect/item/EffectItemNumber.h"

namespace {

using Edit::EditCommand;
using EditCommandTest::Fixture;

using ControlEditUndoTest = Fixture;

// Changes the items of the object's top effect as the setting pane does: one undo step
// that records the effect first.
template <class T> void editTop(Fixture& t, const std::function<void(T&)>& change)
{
    auto object = t.at(0, 0);
    // A failed assertion leaves only this helper, not the test; the row then goes on without its
    // edit.
    ASSERT_TRUE(object);
    auto effect = object->effects.front();
    auto* control = dynamic_cast<T*>(effect.get());
    ASSERT_NE(control, nullptr);
    // The section lives until the function returns, so the undo record and the change both fall
    // inside it.
    Edit::UpdateSection section(*t.service);
    section.beginUndoStep();
    // Recorded after the change, the undo data would hold the edited values and undoing would not
    // bring back the old bytes.
    section.undoService().addEffectUndoUpdate(effect);
    change(*control);
}

TEST_F(ControlEditUndoTest, AddingAndEditingEachControl)
{
    std::vector<Row> rows;
    // The rows run only after this loop has ended, so the lambda copies the name pointer instead
    // of referring to the loop variable.
    for (const wchar_t* name : { L"グループ制御", L"グループ制御(音声)", L"時間制御(オブジェクト)", L"シーンチェンジ",
             L"フィルタオブジェクト" }) {
        rows.push_back(
            { "add a control", [](auto&) {}, [name](auto&, EditCommand& e) { e.createObject(name, 0, 0, {}); },
                [](auto& t) { EXPECT_EQ(t.layout(), "0:0-80"); }, true });
    }
    rows.push_back({ "move, turn and scale a group", [](auto& t) { t.add(0, 0, 29, L"グループ制御"); },
        [](auto& t, EditCommand&) {
            // The second argument of setValue is the index of the value. The object has a single
            // section and these items do not move, so index 0 is the one to set.
            editTop<Effect::GroupControl>(t, [](Effect::GroupControl& g) {
                g.x.setValue(12.5, 0);
                g.rotationZ.setValue(-30, 0);
                g.scale.setValue(150, 0);
                g.layerRange.value = 3;
            });
        },
        [](auto& t) { EXPECT_DOUBLE_EQ(t.number(t.at(0, 0), 0, L"拡大率"), 150); } });
    rows.push_back({ "set a group's volume and balance", [](auto& t) { t.add(0, 0, 29, L"グループ制御(音声)"); },
        [](auto& t, EditCommand&) {
            editTop<Effect::GroupAudioControl>(t, [](Effect::GroupAudioControl& g) {
                g.volume.setValue(50, 0);
                g.balance.setValue(-20, 0);
            });
        },
        [](auto& t) { EXPECT_DOUBLE_EQ(t.number(t.at(0, 0), 0, L"音量"), 50); } });
    rows.push_back({ "hold a time control and repeat it", [](auto& t) { t.add(0, 0, 29, L"時間制御(オブジェクト)"); },
        [](auto& t, EditCommand&) {
            editTop<Effect::TimeControl>(t, [](Effect::TimeControl& c) {
                // Both the first and the last value become 50, which holds the position still. The
                // row's check reads index 1, so it notices if only the first value was kept.
                c.position.setValue(50, 0);
                c.position.setValue(50, 1);
                c.repeat.value = 3;
                c.drop.value = 2;
            });
        },
        [](auto& t) { EXPECT_DOUBLE_EQ(t.number(t.at(0, 0), 0, L"位置", 1), 50); } });
    rows.push_back({ "choose a scene change and its options", [](auto& t) { t.add(0, 0, 29, L"シーンチェンジ"); },
        [](auto& t, EditCommand&) {
            editTop<Effect::SceneChange>(t, [](Effect::SceneChange& c) {
                // Kind 5 is スライド in the scene change's list.
                c.kind.value = 5;
                c.angle.setValue(90, 0);
                c.reversed.value = 1;
            });
        },
        [](auto& t) { EXPECT_DOUBLE_EQ(t.number(t.at(0, 0), 0, L"角度"), 90); } });
    // Nothing has been edited up to here; the rows above only describe the setup, edit and check
    // that run now.
    runRows(rows);
}

} // namespace
