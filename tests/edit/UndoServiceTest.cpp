// The undo service's step rules: unchanged edits leave no step, new edits drop the redo
// branch, the step limit, per-scene histories, snapshots that keep only what changed, and
// a commit that fails.
#include <gtest/gtest.h>

#include <limits>

#include "EditTestSupport.h"
#include "edit/ColorSetting.h"
#include "edit/EditLockProbe.h"
#include "edit/EffectUndoUpdate.h"
#include "edit/ObjectUndo.h"
#include "edit/UndoItemTemplate.h"
#include "edit/UpdateSection.h"
#include "foundation/IniFile.h"
#include "support/LogCapture.h"

namespace {

using EditTest::Host;
using ObjectPtr = std::shared_ptr<Edit::Object>;

// Drives the undo service through small recorded edits and looks at the steps that remain. The
// fixture puts one object on frames 0 to 9 without an undo step, so each test starts with an empty
// history. The section's closing is what commits a step, so the tests look at the history after
// the section's block has ended. Undo, redo and the step count work on the host's current scene.
class UndoSteps : public testing::Test {
protected:
    void SetUp() override
    {
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        object = host.scene().createObject(EditTest::inputName, 0, 0, 9);
    }
    // One edit that moves the object by delta frames (0: records but changes nothing).
    void move(int delta)
    {
        // The section closes when this method returns, and that commits the step. A caller
        // therefore sees the finished history right after the call.
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        section.beginUndoStep();
        host.undo.addObjectUndoUpdate(object);
        object->start += delta;
        object->end += delta;
        host.scene().markObjectChanged(*object);
    }
    // Undone steps still count as long as they can be redone, so an undo alone does not lower this
    // number.
    size_t steps() const { return host.undo.history()->steps.size(); }

    Host host;
    ObjectPtr object;
};

TEST_F(UndoSteps, AnEditThatChangesNothingLeavesNoStep)
{
    move(5);
    host.undo.undo(host);
    // The undo has just marked the project as modified, so the flag is cleared to show that the
    // empty edit leaves it alone.
    host.undo.modified = 0;
    move(0);
    // This one step is the undone move by 5. The move by 0 recorded an item, but with equal states
    // before and after, the step was not kept.
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(host.undo.canRedo()); // the redo branch survives
    EXPECT_EQ(host.undo.modified, 0);
    EXPECT_EQ(host.undo.recording, 0);
    EXPECT_TRUE(host.undo.pending.empty());
}

TEST_F(UndoSteps, ANewEditDropsTheUndoneSteps)
{
    move(1);
    move(1);
    move(1);
    host.undo.undo(host);
    host.undo.undo(host);
    EXPECT_EQ(object->start, 1);
    // One move of 1 is still done and two are undone. The new edit replaces those two, which gives
    // 2 steps and a start of 1 + 10 = 11.
    move(10);
    EXPECT_EQ(steps(), 2u);
    EXPECT_FALSE(host.undo.canRedo());
    host.undo.redo(host); // nothing to redo
    EXPECT_EQ(object->start, 11);
}

TEST_F(UndoSteps, TheLimitDropsTheOldestStep)
{
    host.undo.undoMax = 3;
    for (int i = 0; i < 4; ++i)
        move(1);
    EXPECT_EQ(steps(), 3u);
    // Four moves bring the start to 4, but only three steps are kept. Five undo calls go back
    // three times to 1, and the last two find nothing to do.
    for (int i = 0; i < 5; ++i)
        host.undo.undo(host);
    EXPECT_EQ(object->start, 1); // the first move cannot be undone any more

    // With a limit of 0 the new step is not kept, and the three undone steps from before are gone
    // too.
    host.undo.undoMax = 0;
    move(1);
    EXPECT_EQ(steps(), 0u);
    EXPECT_FALSE(host.undo.canUndo());
}

TEST_F(UndoSteps, UndoAndRedoMarkTheProjectModified)
{
    move(1);
    host.undo.modified = 0; // saved
    host.undo.undo(host);
    EXPECT_EQ(host.undo.modified, 1);
    host.undo.modified = 0;
    host.undo.redo(host);
    EXPECT_EQ(host.undo.modified, 1);
}

TEST_F(UndoSteps, EachSceneKeepsItsOwnHistory)
{
    move(1);
    auto root = host.current;
    auto other = host.project.getOrCreateScene(1, Edit::SceneDefaults {});
    host.setCurrentScene(other);
    ObjectPtr second;
    {
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        section.beginUndoStep();
        second = other->createObject(EditTest::inputName, 0, 0, 9);
        host.undo.addObjectUndoCreate(second);
    }
    // The current scene decides which history an undo works on, so the scene is switched back
    // before each check.
    host.setCurrentScene(root);
    host.undo.undo(host);
    EXPECT_EQ(object->start, 0);
    EXPECT_EQ(second->layer, 0); // the other scene's step is untouched
    host.setCurrentScene(other);
    host.undo.undo(host);
    EXPECT_EQ(second->layer, -1);
}

TEST_F(UndoSteps, CreationWithEffectsIsUndoneEffectsFirst)
{
    std::shared_ptr<Effect::EffectBase> filter = std::make_shared<EditTest::TestInput>();
    ObjectPtr made;
    {
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        section.beginUndoStep();
        made = host.scene().addObject(1, 0, 9);
        // The creation is recorded before the effect list. Undo runs the items backwards, so the
        // list is emptied before the object leaves its layer, and redo runs them forwards and must
        // bring back the same effect instance.
        host.undo.addObjectUndoCreate(made);
        host.undo.addObjectUndoEffect(made);
        made->effects.push_back(filter);
    }
    host.undo.undo(host);
    EXPECT_EQ(made->layer, -1);
    EXPECT_TRUE(made->effects.empty());
    host.undo.redo(host);
    EXPECT_EQ(made->layer, 1);
    EXPECT_EQ(made->effects, (std::vector<std::shared_ptr<Effect::EffectBase>> { filter }));
}

TEST_F(UndoSteps, AMoveWithANewSectionKeepsOffsetsInTheSectionItemOnly)
{
    // A section point must exist beforehand, otherwise the update item would have no offsets to
    // leave out.
    object->middlePoints = { 4 };
    {
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        section.beginUndoStep();
        host.undo.addObjectUndoUpdate(object);
        host.undo.addObjectUndoSection(object);
        object->start += 10;
        object->end += 10;
        object->insertSection(16, nullptr);
        host.scene().markObjectChanged(*object);
    }
    const auto& step = host.undo.history()->steps.front();
    using UpdateItem = Undo::UndoItemTemplate<Edit::Object, Edit::ObjectUndoUpdate>;
    // The update item was recorded first, so it stands at the front of the step. Its empty offsets
    // in both states show that the section points are left to the section item, which then has to
    // restore them alone.
    const auto* update = dynamic_cast<const UpdateItem*>(step.front().get());
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->before.offsets, nullptr);
    EXPECT_EQ(update->after.offsets, nullptr);
    host.undo.undo(host);
    EXPECT_EQ(object->start, 0);
    EXPECT_EQ(object->middlePoints, (std::vector<int> { 4 }));
}

TEST_F(UndoSteps, TypingKeepsOnlyTheChangedMiddleOfTheText)
{
    auto effect = object->effects.front();
    auto& input = static_cast<EditTest::TestInput&>(*effect);
    input.text.text = L"今日は晴れです";
    {
        Edit::UpdateSection section(host);
        section.beginUndoStep();
        host.undo.addEffectUndoUpdate(effect);
        input.text.text = L"今日は雨です";
    }
    const auto& step = host.undo.history()->steps.front();
    EXPECT_TRUE(Undo::UndoService::isOnlyEffectItemUpdate(step, input.text));
    EXPECT_FALSE(Undo::UndoService::isOnlyEffectItemUpdate(step, input.x));
    using EffectItem = Undo::UndoItemTemplate<Effect::EffectBase, Effect::EffectUndoUpdate>;
    const auto& record = static_cast<const EffectItem&>(*step.front());
    EXPECT_EQ(record.before.clones[0], nullptr); // X did not change
    // Both texts begin with 今日は and end with です. Only the part between is kept, 晴れ before and 雨
    // after, and undo has to rebuild the full text from it.
    EXPECT_EQ(record.before.clones[1]->to<Effect::EffectItemText>().text, L"晴れ");
    EXPECT_EQ(record.after.clones[1]->to<Effect::EffectItemText>().text, L"雨");
    host.undo.undo(host);
    EXPECT_EQ(input.text.text, L"今日は晴れです");
    host.undo.redo(host);
    EXPECT_EQ(input.text.text, L"今日は雨です");
}

// An effect whose item count changes between its two snapshots cannot be committed.
class GrowingEffect : public EditTest::TestInput {
public:
    // Owned by the effect, because the item enters itself in the effect's own list and must live
    // as long as that list is used.
    std::unique_ptr<Effect::EffectItemText> extra;
};

TEST_F(UndoSteps, ACommitThatThrowsDropsTheStepAndStillReleasesTheLock)
{
    auto growing = std::make_shared<GrowingEffect>();
    object->effects.push_back(growing);
    TestSupport::LogCapture log;
    {
        Edit::UpdateSection section(host);
        section.beginUndoStep();
        host.undo.addObjectUndoFlag(object);
        host.undo.addEffectUndoUpdate(growing);
        object->clipping = 1;
        // This adds an item after the first snapshot was taken. The snapshot taken at commit then
        // has one more item than the first, and the two cannot be matched.
        growing->extra = std::make_unique<Effect::EffectItemText>(growing->items, L"extra", L"");
    }
    // The error was raised while the section closed. It has to end up in the log, and neither the
    // lock nor the recording state may stay behind.
    EXPECT_FALSE(host.lock.writerInside());
    EXPECT_EQ(Edit::EditLockProbe::readers(host.lock), 0);
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(host.undo.recording, 0);
    EXPECT_TRUE(log.contains("ERROR", "different number of items."));
    // Called directly, commit passes its error to the caller. Inside a closing section the error
    // is logged instead.
    EXPECT_THROW(host.undo.commit(), std::exception); // a drag control committing again
    EXPECT_EQ(steps(), 0u);
    move(1); // the next edit records normally
    EXPECT_EQ(steps(), 1u);
}

// The colour pane's side of its undo records.
class PaneColors : public Component::ColorSetting {
public:
    Colors getColors() const override { return colors; }
    void setColors(const Colors& c) override { colors = c; }
    Colors colors {};
};

TEST_F(UndoSteps, ColourPaneColoursAreUndoneAndANaNCountsAsAChange)
{
    auto pane = std::make_shared<PaneColors>();
    pane->colors = { 1, 0, 0, 1, 0, 0, 1, 1 };
    {
        Edit::UpdateSection section(host);
        section.beginUndoStep();
        host.undo.addColorSettingUndoUpdate(pane);
        // Comparisons with NaN are false except for inequality, so a check such as "difference
        // greater than zero" would miss this change and drop the step.
        pane->colors[0] = std::numeric_limits<float>::quiet_NaN();
    }
    ASSERT_TRUE(host.undo.canUndo());
    host.undo.undo(host);
    EXPECT_EQ(pane->colors[0], 1.0f);
    // The recording section raised no pane flags, so these single refreshes come from the undo.
    EXPECT_EQ(host.panes.calls["updateColorSetting"], 1);
    EXPECT_EQ(host.panes.calls["updateSetting"], 1);
}

TEST(UndoSettings, TheLimitComesFromTheUndoGroup)
{
    System::IniFile store;
    store.getValue("Undo", "UndoMax").text = "7";
    {
        // The service reads its limit from the store when it is made and writes it back when it is
        // destroyed. The inner block ends its life, so that the 9 can be read from the store
        // afterwards.
        Undo::UndoService service(&store);
        EXPECT_EQ(service.undoMax, 7);
        service.undoMax = 9;
    }
    EXPECT_EQ(store.getValue("Undo", "UndoMax").toInt(0), 9);
    // Without a store the limit falls back to 100.
    Undo::UndoService defaults(nullptr);
    EXPECT_EQ(defaults.undoMax, 100);
}

} // namespace
