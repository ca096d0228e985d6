// Layer slots and the placing and resizing of objects: moving, inserting and deleting
// slots, control ranges, lengths that never overlap a neighbour, refused layer numbers,
// object lists and clearing.
#include <gtest/gtest.h>

#include <climits>

#include "EditTestSupport.h"
#include "edit/ObjectList.h"
#include "edit/UpdateSection.h"

namespace {

using Edit::Object;
using EditTest::Host;
using ObjectPtr = std::shared_ptr<Object>;

// The tests on this fixture work on a bare scene without a host, so each test starts from a new
// scene of its own. Objects go in through add(), which runs the tidy pass (updateLayer) straight
// away, so slot lists can be read as soon as it returns. Frame ranges are inclusive: add(0, 0, 9)
// places ten frames.
class Slots : public testing::Test {
protected:
    ObjectPtr add(int layer, int start, int end)
    {
        auto o = scene.addObject(layer, start, end);
        scene.updateLayer();
        return o;
    }
    Edit::Scene scene { 0, Edit::SceneDefaults {} };
};

TEST_F(Slots, MoveLayerTwoToZeroRenumbersRecordsAndObjects)
{
    // The order a, b, c on layers 0, 1, 2 must become c, a, b: the moved slot lands on the target
    // and the slots between shift down by one. The record pointer is kept so that the test can
    // tell a slot that travels with its record from one whose settings were merely copied.
    auto a = add(0, 0, 9);
    auto b = add(1, 0, 9);
    auto c = add(2, 0, 9);
    auto recordC = scene.getLayerSlot(2).layer;
    ASSERT_TRUE(scene.moveLayer(2, 0));
    EXPECT_EQ(scene.getLayerSlot(0).objects.front(), c);
    EXPECT_EQ(scene.getLayerSlot(1).objects.front(), a);
    EXPECT_EQ(scene.getLayerSlot(2).objects.front(), b);
    EXPECT_EQ(c->layer, 0);
    EXPECT_EQ(a->layer, 1);
    EXPECT_EQ(b->layer, 2);
    EXPECT_EQ(scene.getLayerSlot(0).layer, recordC);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scene.getLayerSlot(i).layer->layerIndex, i);
    // A move onto itself changes nothing and reports false, as does a target beyond the layers in
    // use.
    EXPECT_FALSE(scene.moveLayer(1, 1));
    EXPECT_FALSE(scene.moveLayer(0, 9));
}

TEST_F(Slots, ObjectsWaitingForTheTidyPassKeepTheirIndexWhenSlotsMove)
{
    auto deleted = add(1, 0, 9);
    auto moved = add(0, 0, 9);
    // No tidy pass may run from here until the slots have moved. The lists then disagree with the
    // objects: slot 1 still lists one whose layer is -1, and slot 0 still lists one that already
    // says 2. Renumbering by list membership alone would revive the first as layer 0 and pull the
    // second back to layer 1.
    scene.markObjectRemoved(*deleted);
    deleted->layer = -1;
    scene.moveObjectLayer(moved, 2);
    // Both still stand in their old slots' lists until the tidy pass.
    ASSERT_TRUE(scene.moveLayer(1, 0));
    EXPECT_EQ(deleted->layer, -1);
    EXPECT_EQ(moved->layer, 2);
    scene.deleteLayer(1); // slot 1 now holds the moved object's stale entry
    EXPECT_EQ(moved->layer, 2); // deleting that layer does not delete it
    scene.updateLayer();
    EXPECT_EQ(scene.getLayerSlot(2).objects, (std::vector<ObjectPtr> { moved }));
    EXPECT_TRUE(scene.getLayerSlot(0).objects.empty());
    EXPECT_TRUE(scene.getLayerSlot(1).objects.empty());
}

TEST_F(Slots, DeleteLayerShiftsTheLaterLayersUp)
{
    add(0, 0, 9);
    auto doomed = add(1, 0, 9);
    auto two = add(2, 0, 9);
    auto three = add(3, 0, 9);
    auto oldRecord = scene.getLayerSlot(1).layer;
    // The number of slots stays the same: layers 2 and 3 move up to 1 and 2, and the returned
    // default record fills the vacated slot 3. The indices are checked without a tidy pass, so the
    // call itself has to renumber the objects.
    auto fresh = scene.deleteLayer(1);
    EXPECT_EQ(doomed->layer, -1);
    EXPECT_EQ(two->layer, 1);
    EXPECT_EQ(three->layer, 2);
    EXPECT_TRUE(scene.getLayerSlot(3).objects.empty());
    EXPECT_EQ(scene.getLayerSlot(3).layer, fresh);
    EXPECT_TRUE(fresh->isDefault());
    EXPECT_EQ(fresh->layerIndex, 3);
    EXPECT_EQ(oldRecord->layerIndex, -1);
}

TEST_F(Slots, InsertLayerPushesTheLaterLayersDown)
{
    add(0, 0, 9);
    auto one = add(1, 0, 9);
    auto record = std::make_shared<Edit::Layer>();
    record->name = L"挿入";
    EXPECT_EQ(scene.insertLayer(1, record), record);
    EXPECT_EQ(scene.getLayerSlot(1).layer, record);
    EXPECT_EQ(record->layerIndex, 1);
    // The object's index changes within the call; its place in slot 2's list is only read after
    // the tidy pass below.
    EXPECT_EQ(one->layer, 2);
    scene.updateLayer();
    EXPECT_EQ(scene.getLayerSlot(2).objects.front(), one);
}

TEST_F(Slots, ControlRangeOfZeroReachesEveryLayerBelow)
{
    EditTest::installOperations();
    // The control sits on layer 2 with its layer range left at the default, which yields the huge
    // reach checked below.
    auto control = scene.createObject(EditTest::controlName, 2, 10, 20);
    scene.updateLayer();
    ASSERT_EQ(scene.getLayerSlot(2).controlRanges.size(), 1u);
    EXPECT_EQ(scene.getLayerSlot(2).controlRanges.front().reach, 1000000);
    std::vector<std::tuple<int, int, bool>> seen;
    // The third value tells whether the queried layer is the last one the range reaches. It is
    // false on layer 3 while the range is open, and true once the range covers one layer only.
    auto collect = [&seen](int s, int e, bool last) { seen.emplace_back(s, e, last); };
    scene.forEachControlRange(3, 0, 100, collect);
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, bool>> { { 10, 20, false } }));
    seen.clear();
    scene.forEachControlRange(3, 21, 100, collect); // outside the range's frames
    EXPECT_TRUE(seen.empty());

    // Writing the value directly does not rebuild the slot's ranges, so the object is marked as
    // changed and the tidy pass run before the next query.
    control->effects.front()->getLayerRange().value = 1;
    scene.markObjectChanged(*control);
    scene.updateLayer();
    scene.forEachControlRange(3, 0, 100, collect);
    EXPECT_EQ(seen, (std::vector<std::tuple<int, int, bool>> { { 10, 20, true } }));
    seen.clear();
    scene.forEachControlRange(4, 0, 100, collect);
    EXPECT_TRUE(seen.empty());
}

TEST_F(Slots, ChangeObjectLengthStopsBeforeTheNeighbours)
{
    auto a = add(0, 0, 9);
    auto b = add(0, 20, 29);
    scene.changeObjectLength(*a, 1, false);
    EXPECT_EQ(a->end, 0);
    // A length of 100 would end at frame 99; b starts at 20, so the end stops at 19.
    scene.changeObjectLength(*a, 100, false);
    EXPECT_EQ(a->end, 19);
    // With true the end stays fixed and the start moves. 100 frames back from 29 would start at
    // -70, but a ends at 19, so the start stays at 20.
    scene.changeObjectLength(*b, 100, true); // grows left, stops after a
    EXPECT_EQ(b->start, 20);
    scene.changeObjectLength(*b, 5, true);
    EXPECT_EQ(b->start, 25);
    // Offsets count from the object's start, so this boundary lies at frame 27 of 25-29. Two
    // frames would end at 26, before the boundary, and the end therefore stays where it is.
    b->middlePoints = { 2 };
    EXPECT_EQ(scene.changeObjectLength(*b, 2, false), 1);
    EXPECT_EQ(b->end, 29);
}

// One object starting at frame 0, with its section boundaries given as offsets, and the result of
// stretching it to a length in frames. As the end is inclusive, a length of 20 means end 19.
struct StretchCase {
    int end;
    std::vector<int> offsets;
    int length;
    int nextStart; // INT_MAX: no next object
    bool changed;
    int wantEnd;
    std::vector<int> wantOffsets;
};

class Stretch : public testing::TestWithParam<StretchCase> { };

TEST_P(Stretch, ScalesSectionsAndNeverOverlapsTheNextObject)
{
    const auto& c = GetParam();
    Edit::Scene scene(0, Edit::SceneDefaults {});
    auto o = scene.addObject(0, 0, c.end);
    o->middlePoints = c.offsets;
    // The guard also keeps nextStart + 10 from overflowing when there is no neighbour.
    if (c.nextStart != INT_MAX)
        scene.addObject(0, c.nextStart, c.nextStart + 10);
    scene.updateLayer();
    EXPECT_EQ(scene.stretchObjectLength(*o, c.length), c.changed);
    EXPECT_EQ(o->end, c.wantEnd);
    EXPECT_EQ(o->middlePoints, c.wantOffsets);
    scene.updateLayer();
    const auto& objects = scene.getLayerSlot(0).objects;
    for (size_t i = 1; i < objects.size(); ++i)
        EXPECT_LT(objects[i - 1]->end, objects[i]->start);
}

// Every section keeps at least one frame, which is why asking for 3 frames with two boundaries
// gives offsets 1 and 2 and end 3. In the long case the end is clamped to 16777218; the boundary
// rounds up to that same frame, and one more would be 16777219, where the next object starts.
INSTANTIATE_TEST_SUITE_P(Cases, Stretch,
    testing::Values(
        // from 0-39 with offsets 10 and 11 to 20 frames, and to 3
        StretchCase { 39, { 10, 11 }, 20, INT_MAX, true, 19, { 4, 5 } },
        StretchCase { 39, { 10, 11 }, 3, INT_MAX, true, 3, { 1, 2 } },
        // several frames without sections to one: two frames
        StretchCase { 9, {}, 1, INT_MAX, true, 1, {} },
        // growth stops one frame before the next object
        StretchCase { 9, {}, 100, 30, true, 29, {} },
        // on a long object the 32-bit scale rounds the last boundary up onto the clamped
        // end, and the one frame kept after it would reach into the next object: refused
        StretchCase { 16777217, { 16777216 }, 16777300, 16777219, false, 16777217, { 16777216 } },
        // same length: nothing
        StretchCase { 9, {}, 10, INT_MAX, false, 9, {} }));

TEST_F(Slots, SectionLengthMovesLaterBoundariesAndStopsAtTheNextObject)
{
    auto o = add(0, 0, 29);
    o->middlePoints = { 10, 20 };
    add(0, 40, 49);
    // Section 1 runs from offset 10 to 20. Cutting it to 5 puts its far boundary at 15 and pulls
    // the object's end back by the same 5 frames, from 29 to 24.
    ASSERT_TRUE(scene.changeSectionLength(*o, 1, 5));
    EXPECT_EQ(o->middlePoints, (std::vector<int> { 10, 15 }));
    EXPECT_EQ(o->end, 24);
    ASSERT_TRUE(scene.changeSectionLength(*o, 2, 100)); // the last section, clamped
    EXPECT_EQ(o->end, 39);
    // A section cannot have zero frames, and two boundaries make three sections, so index 3 does
    // not exist.
    EXPECT_FALSE(scene.changeSectionLength(*o, 0, 0));
    EXPECT_FALSE(scene.changeSectionLength(*o, 3, 5));
}

TEST_F(Slots, LayerNumbersOutsideTheLimitAreRefused)
{
    for (const int layer : { -1, -5, Edit::LayerObjectManager::layerLimit, INT_MAX }) {
        EXPECT_THROW(scene.addObject(layer, 0, 9), std::exception) << layer;
        EXPECT_THROW(scene.expandLayer(layer), std::exception) << layer;
    }
    auto o = add(0, 0, 9);
    EXPECT_THROW(scene.moveObjectLayer(o, -1), std::exception);
    EXPECT_THROW(scene.moveObjectLayer(o, 1 << 30), std::exception);
    // A refused move must leave the object and the slot count untouched, so the number has to be
    // checked before any slot is added.
    EXPECT_EQ(o->layer, 0);
    EXPECT_EQ(scene.layerCount(), 1);
    EXPECT_TRUE(scene.getLayerSlot(-1).objects.empty()); // the shared empty slot stays empty
    try {
        scene.addObject(-3, 0, 1);
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("invalid layer index."), std::string::npos);
    }
    EXPECT_NO_THROW(scene.expandLayer(Edit::LayerObjectManager::layerLimit - 1));
}

TEST_F(Slots, ClearAllLeavesOneEmptySlotAndDeletesEveryObject)
{
    auto a = add(0, 0, 9);
    auto b = add(5, 0, 9);
    scene.clearAll();
    EXPECT_EQ(scene.layerCount(), 1);
    EXPECT_TRUE(scene.getLayerSlot(0).objects.empty());
    EXPECT_EQ(a->layer, -1);
    EXPECT_EQ(b->layer, -1);
    EXPECT_EQ(scene.lastLayer, 0);
}

TEST(CreateObject, AnUnknownEffectLeavesNoObjectBehind)
{
    Host host;
    auto& scene = host.scene();
    EXPECT_THROW(scene.createObject(L"無い効果", 0, 0, 9), std::exception);
    scene.updateLayer();
    EXPECT_TRUE(scene.getLayerSlot(0).objects.empty());
    // The mark is read straight after each creation, before a tidy pass: a plain input leaves it
    // at 0 and a control sets it to 1.
    scene.createObject(EditTest::inputName, 0, 0, 9);
    EXPECT_EQ(scene.getLayerSlot(0).rangesNeeded, 0);
    scene.createObject(EditTest::controlName, 0, 20, 29);
    EXPECT_EQ(scene.getLayerSlot(0).rangesNeeded, 1);
    scene.createObject(EditTest::inputName, 0, 40, 49); // keeps the mark of the control before it
    EXPECT_EQ(scene.getLayerSlot(0).rangesNeeded, 1);
    scene.updateLayer();
    EXPECT_EQ(scene.getLayerSlot(0).controlRanges.size(), 1u);
}

class Paste : public testing::Test {
protected:
    void SetUp() override
    {
        auto& scene = host.scene();
        a = scene.createObject(EditTest::inputName, 0, 0, 9);
        b = scene.createObject(EditTest::inputName, 1, 5, 14);
        a->name = L"タイトル";
        EditTest::joinNewGroup({ a, b });
        scene.updateLayer();
        list.pushObject(*a);
        list.pushObject(*b);
        // The extent fields come from the pushed objects, so this has to follow the last push.
        list.updateRange();
    }
    Host host;
    ObjectPtr a;
    ObjectPtr b;
    Edit::ObjectList list;
};

TEST_F(Paste, ExtentCoversTheListPerLayer)
{
    EXPECT_EQ(list.lowestLayer, 0);
    EXPECT_EQ(list.highestLayer, 1);
    EXPECT_EQ(list.earliestStart, 0);
    EXPECT_EQ(list.latestEnd, 14);
    EXPECT_EQ(list.layerSpans.at(1).start, 5);
    Edit::ObjectList empty;
    empty.updateRange();
    EXPECT_EQ(empty.latestEnd, 0);
}

TEST_F(Paste, FitTestsMovePastCollisions)
{
    int32_t df = 0;
    EXPECT_FALSE(list.findFreeFrame(host.scene(), 0, df));
    EXPECT_GT(df, 0);
    // A failed test moves the offset on, so callers repeat it until it succeeds. At 10 the objects
    // would cover 10-19 and 15-24, just clear of 0-9 and 5-14; at 9 both would still collide.
    while (!list.findFreeFrame(host.scene(), 0, df)) { }
    EXPECT_EQ(df, 10);
    int32_t free = 0;
    EXPECT_TRUE(list.findFreeFrame(host.scene(), 5, free));
    EXPECT_EQ(free, 0);
    int32_t dl = 0;
    // One layer down, a's frames 0-9 would meet b's 5-14 on layer 1, so the first free offset is
    // 2.
    while (!list.findFreeLayer(host.scene(), dl)) { }
    EXPECT_EQ(dl, 2);
}

TEST_F(Paste, EveryPasteMakesItsOwnNewGroupAndFocusesTheFirst)
{
    ObjectPtr first;
    ObjectPtr second;
    {
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        first = host.scene().insertObjectList(list, section, 0, 100, true);
        EXPECT_TRUE(section.notifyFocusObject);
    }
    list.updateRange();
    {
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        second = host.scene().insertObjectList(list, section, 0, 200, false);
    }
    // The second paste passed false for focus, so the focus stays on the first one.
    EXPECT_EQ(host.scene().focusObject, first);
    ASSERT_NE(first->group, nullptr);
    EXPECT_NE(first->group, a->group);
    EXPECT_NE(second->group, first->group);
    EXPECT_EQ(first->group->getObjectList().size(), 2u);
    EXPECT_EQ(first->start, 100);
    EXPECT_EQ(first->name, L"タイトル");
    // The object from layer 1 starts at 5 in the list, so the paste at 100 puts it at 105.
    EXPECT_EQ(host.scene().getLayerSlot(1).findObjectAtFrame(105)->group, first->group);
}

TEST_F(Paste, InsertObjectsRunsItsOwnSectionAndMakesOneUndoStep)
{
    // No section is opened here: the call runs its own, and has left it by the time it returns.
    // With a layer offset of 2 the objects land on layers 2 and 3.
    auto first = list.insertObjects(host, 2, 0, false);
    EXPECT_EQ(first->layer, 2);
    EXPECT_EQ(host.scene().getLayerSlot(3).objects.size(), 1u);
    EXPECT_FALSE(host.lock.writerInside());
    ASSERT_TRUE(host.undo.canUndo());
    host.undo.undo(host);
    EXPECT_TRUE(host.scene().getLayerSlot(2).objects.empty());
    EXPECT_EQ(host.scene().lastLayer, 1);
}

TEST_F(Paste, ALayerOffsetOutsideTheLimitPastesNothing)
{
    {
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        // With -1 only the first object would fall outside; the second would land on layer 0. Slot
        // 0 is therefore checked afterwards, to show that nothing was pasted in part.
        EXPECT_THROW(host.scene().insertObjectList(list, section, -1, 100, false), std::exception);
        EXPECT_THROW(host.scene().insertObjectList(list, section, Edit::LayerObjectManager::layerLimit, 0, false),
            std::exception);
    }
    EXPECT_EQ(host.scene().getLayerSlot(0).objects.size(), 1u);
    EXPECT_FALSE(host.undo.canUndo());
}

} // namespace
