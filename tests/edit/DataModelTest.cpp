// Lookups on slots, section queries and edits of objects, splitting and joining, groups,
// the selection, group numbers, and the project's scene list and clipboard.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "EditTestSupport.h"
#include "edit/GroupIdMap.h"
#include "edit/UpdateSection.h"

namespace {

using Edit::Object;
using EditTest::Host;

// Objects of frames 0 … 9 made through the effect manager, one on each layer given.
template <size_t count>
std::array<std::shared_ptr<Object>, count> objectsOn(Edit::Scene& scene, const int (&layers)[count])
{
    // The count comes from the braced list, so callers can unpack the array into names. The slots
    // are not tidied here: call updateLayer before reading them.
    std::array<std::shared_ptr<Object>, count> objects;
    for (size_t i = 0; i < count; ++i)
        objects[i] = scene.createObject(EditTest::inputName, layers[i], 0, 9);
    return objects;
}

// A slot filled directly, tidied, without the effect manager.
class SlotTest : public testing::Test {
protected:
    std::shared_ptr<Object> add(int layer, int start, int end)
    {
        // Tidies after each object, so the slot is in order before a lookup runs on it.
        auto o = scene.addObject(layer, start, end);
        scene.updateLayer();
        return o;
    }
    Edit::Scene scene { 1, Edit::SceneDefaults {} };
};

TEST_F(SlotTest, NewSceneHasOneEmptySlot)
{
    EXPECT_EQ(scene.layerCount(), 1);
    EXPECT_TRUE(scene.getLayerSlot(0).objects.empty());
    EXPECT_EQ(scene.lastLayer, 0);
    EXPECT_EQ(scene.lastFrame, 0);
    EXPECT_EQ(scene.name, L"Scene1");
    // Id 0 gets the name Root, while the fixture's id 1 gives Scene1.
    EXPECT_EQ(Edit::Scene::makeDefaultName(0), L"Root");
}

TEST_F(SlotTest, FindObjectAtFrameCoversTheEndFrameOnly)
{
    auto a = add(0, 0, 9);
    // The end frame belongs to the object: 0 to 9 covers frame 9, and frame 10 is free until b
    // starts there.
    EXPECT_EQ(scene.getLayerSlot(0).findObjectAtFrame(9), a);
    EXPECT_EQ(scene.getLayerSlot(0).findObjectAtFrame(10), nullptr);
    auto b = add(0, 10, 19);
    EXPECT_EQ(scene.getLayerSlot(0).findObjectAtFrame(10), b);
    EXPECT_EQ(scene.getLayerSlot(0).findObjectAtFrame(-1), nullptr);
}

TEST_F(SlotTest, FindObjectNearRangePrefersTheEarlierOnATie)
{
    auto a = add(0, 0, 8);
    auto b = add(0, 12, 20);
    const auto& slot = scene.getLayerSlot(0);
    EXPECT_EQ(slot.findObjectNearRange(0, 20), a); // middle 10: both two frames away
    // The middle is 22, two frames past b's end at 20 and 14 past a's end at 8.
    EXPECT_EQ(slot.findObjectNearRange(14, 30), b);
    // The object must also touch the range. Both are two frames from the middle, but a ends at 8
    // and b starts at 12, so neither reaches 9 to 11.
    EXPECT_EQ(slot.findObjectNearRange(9, 11), nullptr);
}

TEST_F(SlotTest, BoundsAndLookupsOutsideTheSlots)
{
    add(0, 0, 9);
    add(0, 20, 29);
    const auto& slot = scene.getLayerSlot(0);
    // The first object ending at 10 or later: the ends are 9 and 29, so index 1.
    EXPECT_EQ(slot.lowerBoundByEndFrame(10), 1u);
    // The first object starting after 20: the starts are 0 and 20, so the result is 2, one past
    // the last index. Check it against the size before using it.
    EXPECT_EQ(slot.upperBoundByStartFrame(20), 2u);
    // A layer outside the list gives an empty slot, and asking for it does not add slots: the
    // count is still 1 afterwards.
    EXPECT_TRUE(scene.getLayerSlot(-1).objects.empty());
    EXPECT_TRUE(scene.getLayerSlot(500).objects.empty());
    EXPECT_EQ(scene.layerCount(), 1);
}

TEST_F(SlotTest, TidyDropsMovedObjectsSortsAndMeasures)
{
    // The later object is added first, so finding the other one at the front proves that tidying
    // sorts the slot.
    auto late = add(0, 50, 59);
    auto early = add(0, 0, 9);
    EXPECT_EQ(scene.getLayerSlot(0).objects.front(), early);
    scene.moveObjectLayer(late, 3);
    // The tidy takes the moved object out of slot 0 and measures the scene again, so the last
    // layer becomes 3 while the last frame stays 59.
    scene.updateLayer();
    EXPECT_EQ(scene.getLayerSlot(0).objects.size(), 1u);
    EXPECT_EQ(scene.getLayerSlot(3).objects.front(), late);
    EXPECT_EQ(scene.lastLayer, 3);
    EXPECT_EQ(scene.lastFrame, 59);
}

TEST(ObjectSections, SplitFrameIsStrictlyInsideASection)
{
    Object o;
    o.start = 10;
    o.end = 40;
    // Boundaries are offsets from start, not scene frames: 10 and 20 here mean frames 20 and 30.
    o.middlePoints = { 10, 20 }; // sections 10-19, 20-29, 30-40
    EXPECT_FALSE(o.isSectionSplitFrame(10));
    EXPECT_FALSE(o.isSectionSplitFrame(20));
    EXPECT_FALSE(o.isSectionSplitFrame(30));
    EXPECT_FALSE(o.isSectionSplitFrame(40));
    EXPECT_FALSE(o.isSectionSplitFrame(9));
    EXPECT_TRUE(o.isSectionSplitFrame(21));
    EXPECT_TRUE(o.isSectionSplitFrame(39));
    // Frames outside the object are clamped: 5 lies before the start and gives the first section,
    // 99 lies after the end and gives the last.
    EXPECT_EQ(o.sectionIndexAtFrame(5), 0);
    EXPECT_EQ(o.sectionIndexAtFrame(20), 1);
    EXPECT_EQ(o.sectionIndexAtFrame(99), 2);
}

TEST(ObjectSections, InsertIntoAOneFrameSectionMovesToTheNextLongerOne)
{
    EditTest::installOperations();
    auto o = std::make_shared<Object>();
    o->start = 0;
    o->end = 20;
    // The sections are frames 0, 1 to 9 and 10 to 20.
    o->middlePoints = { 1, 10 }; // section 0 is one frame long
    auto effect = std::make_shared<EditTest::TestInput>();
    // An item keeps one value for each section start and one for the end, so three sections need
    // four values, and each inserted boundary must add one.
    effect->x.values = { 0, 1, 2, 3 };
    o->effects.push_back(effect);
    // Frame 0 has no room for a boundary, so the split goes to the next section, 1 to 9. Its first
    // possible inner boundary is 2, which gives 1, 2, 10.
    ASSERT_TRUE(o->insertSection(0, nullptr));
    EXPECT_EQ(o->middlePoints, (std::vector<int> { 1, 2, 10 }));
    EXPECT_EQ(effect->x.values.size(), 5u);

    Object single;
    single.start = 0;
    single.end = 1;
    // Two sections of one frame each. There is no longer section to move on to, so the insert is
    // refused.
    single.middlePoints = { 1 };
    EXPECT_FALSE(single.hasSplittableSection(0));
    EXPECT_FALSE(single.insertSection(0, nullptr));
}

// A point inserted without values of its own repeats the start of the section it splits.
TEST(ObjectSections, InsertedPointCopiesTheStartOfItsSection)
{
    struct Case {
        int frame;
        std::vector<int32_t> values;
    };
    // The values 0, 10 and 20 belong to frames 0, 4 and 8, and 30 to the end. Frame 5 lies in
    // section 4 to 7, so the 10 is repeated after itself; frame 12 lies in 8 to 20, so the 20 is.
    const Case cases[] = {
        { 2, { 0, 0, 10, 20, 30 } },
        { 5, { 0, 10, 10, 20, 30 } },
        { 12, { 0, 10, 20, 20, 30 } },
    };
    EditTest::installOperations();
    for (const Case& c : cases) {
        // Inserting changes the boundaries and the values, so each case needs an object of its
        // own.
        auto o = std::make_shared<Object>();
        o->start = 0;
        o->end = 20;
        o->middlePoints = { 4, 8 }; // sections 0-3, 4-7, 8-20
        auto effect = std::make_shared<EditTest::TestInput>();
        effect->x.values = { 0, 10, 20, 30 };
        o->effects.push_back(effect);
        ASSERT_TRUE(o->insertSection(c.frame, nullptr)) << c.frame;
        EXPECT_EQ(effect->x.values, c.values) << "split at frame " << c.frame;
    }
}

TEST(ObjectSections, RemoveSectionDropsItsValuePoint)
{
    auto o = std::make_shared<Object>();
    o->start = 0;
    o->end = 30;
    o->middlePoints = { 10, 20 };
    auto effect = std::make_shared<EditTest::TestInput>();
    effect->x.values = { 0, 1, 2, 3 };
    o->effects.push_back(effect);
    // The number names a boundary, counted from 1: boundary 1 is offset 10, and its value 1 goes
    // with it. The first section then runs from 0 to 20 with values 0 to 2.
    o->removeSection(1);
    EXPECT_EQ(o->middlePoints, (std::vector<int> { 20 }));
    EXPECT_EQ(effect->x.values, (std::vector<int32_t> { 0, 2, 3 }));
    o->removeSection(5); // outside 1..n: nothing
    EXPECT_EQ(o->middlePoints.size(), 1u);
}

TEST(ObjectSplit, AtTheStartIsRefusedAndOneFrameInGivesAOneFrameLeftPart)
{
    Host host;
    auto& scene = host.scene();
    auto o = scene.createObject(EditTest::inputName, 0, 10, 40);
    // Boundaries at frames 20 and 30, with four values for the three sections.
    o->middlePoints = { 10, 20 };
    static_cast<EditTest::TestInput&>(*o->effects.front()).x.values = { 0, 10, 20, 30 };
    auto left = std::make_shared<Object>();
    auto right = std::make_shared<Object>();
    // The split frame becomes the first frame of the right part. At 10 the left part would be
    // empty, and 41 is past the end.
    EXPECT_FALSE(o->splitAt(10, *left, *right, scene));
    EXPECT_FALSE(o->splitAt(41, *left, *right, scene));
    // Both boundaries fall in the right part and are counted again from its start: frames 20 and
    // 30 less 11 give 9 and 19. The left part keeps only frame 10.
    ASSERT_TRUE(o->splitAt(11, *left, *right, scene));
    EXPECT_EQ(left->start, 10);
    EXPECT_EQ(left->end, 10);
    EXPECT_TRUE(left->middlePoints.empty());
    EXPECT_EQ(right->start, 11);
    EXPECT_EQ(right->end, 40);
    EXPECT_EQ(right->middlePoints, (std::vector<int> { 9, 19 }));
    EXPECT_NE(left->effects.front(), o->effects.front()); // clones
}

TEST(ObjectSplit, JoinAppendsTheFollowingObjectAsALastSection)
{
    Host host;
    auto& scene = host.scene();
    auto p = scene.createObject(EditTest::inputName, 0, 0, 9);
    auto q = scene.createObject(EditTest::inputName, 0, 10, 19);
    static_cast<EditTest::TestInput&>(*p->effects.front()).x.values = { 1, 2 };
    static_cast<EditTest::TestInput&>(*q->effects.front()).x.values = { 3, 4 };
    auto far = scene.createObject(EditTest::inputName, 0, 30, 39);
    // Joining needs the next object to follow directly. The first one ends at 19 and this one
    // starts at 30, so it is refused.
    EXPECT_FALSE(q->appendObject(*far));
    // The new boundary is the distance between the two starts, 10. The value 2 stays at the joint,
    // the follower's start value 3 is dropped, and its end value 4 becomes the new end.
    ASSERT_TRUE(p->appendObject(*q));
    EXPECT_EQ(p->end, 19);
    EXPECT_EQ(p->middlePoints, (std::vector<int> { 10 }));
    EXPECT_EQ(static_cast<EditTest::TestInput&>(*p->effects.front()).x.values, (std::vector<int32_t> { 1, 2, 4 }));

    // Values are matched by effect and item position: an effect the following object lacks
    // keeps the earlier object's end value at the new end.
    auto r = scene.createObject(EditTest::inputName, 0, 20, 29);
    // Only the 8 is taken over, by the same rule as in the first join.
    static_cast<EditTest::TestInput&>(*r->effects.front()).x.values = { 5, 8 };
    auto extra = std::make_shared<EditTest::TestInput>();
    // Three values, because p has two sections by now.
    extra->x.values = { 6, 7, 7 };
    p->effects.push_back(extra);
    ASSERT_TRUE(p->appendObject(*r));
    EXPECT_EQ(p->middlePoints, (std::vector<int> { 10, 20 }));
    EXPECT_EQ(static_cast<EditTest::TestInput&>(*p->effects.front()).x.values, (std::vector<int32_t> { 1, 2, 4, 8 }));
    EXPECT_EQ(extra->x.values, (std::vector<int32_t> { 6, 7, 7, 7 }));
}

TEST(Groups, DeletedAndDestroyedMembersAreNeverReached)
{
    auto group = std::make_shared<Edit::Group>();
    auto a = std::make_shared<Object>();
    auto b = std::make_shared<Object>();
    // These objects are in no scene, so their layers are set by hand. A layer of -1 marks an
    // object as deleted.
    a->layer = 0;
    b->layer = 1;
    a->joinGroup(group);
    b->joinGroup(group);
    // The list hands out shared pointers, but the group itself does not keep its members alive,
    // which is why resetting b further down destroys it.
    EXPECT_EQ(group->getObjectList().size(), 2u);
    b->layer = -1; // deleted: still a member, not listed
    EXPECT_EQ(group->getObjectList(), (std::vector<std::shared_ptr<Object>> { a }));
    b.reset(); // destroyed: gone from the set
    EXPECT_EQ(group->size(), 1u);
    // Joining no group leaves the old one: the set shrinks and the object's own pointer is
    // cleared.
    a->joinGroup(nullptr);
    EXPECT_EQ(group->size(), 0u);
    EXPECT_EQ(a->group, nullptr);
}

TEST(Groups, NumbersStartAtOneAndZeroMeansNone)
{
    Edit::GroupIdMap map;
    auto g1 = std::make_shared<Edit::Group>();
    auto g2 = std::make_shared<Edit::Group>();
    EXPECT_EQ(map.numberOf(nullptr), 0);
    // Numbers are given in the order groups are first asked for, and asking again returns the same
    // number.
    EXPECT_EQ(map.numberOf(g1), 1);
    EXPECT_EQ(map.numberOf(g2), 2);
    EXPECT_EQ(map.numberOf(g1), 1);
    EXPECT_EQ(map.groupOf(0), nullptr);
    EXPECT_EQ(map.groupOf(2), g2);
    // When reading, an unseen number makes a new group and keeps it, so later objects with that
    // number join the same one. Numbers need not begin at 1: 5 works on an empty map.
    Edit::GroupIdMap reading;
    auto first = reading.groupOf(5);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(reading.groupOf(5), first);
}

TEST(Selection, GroupedSelectionSkipsLockedLayersAndDropsDeletedObjects)
{
    Host host;
    auto& scene = host.scene();
    const auto [a, b, c] = objectsOn(scene, { 0, 1, 2 });
    const auto group = EditTest::joinNewGroup({ a, b, c });
    scene.updateLayer();
    // Locks the layer of c, so selecting the group takes only a and b.
    scene.getLayerSlot(2).layer->lock = 1;
    EXPECT_TRUE(scene.selection.selectObjectWithGroup(a, scene));
    EXPECT_EQ(scene.selection.objects.size(), 2u);
    // False means that nothing was added, as the whole reachable group is already selected.
    EXPECT_FALSE(scene.selection.selectObjectWithGroup(a, scene));
    EXPECT_EQ(scene.selection.highestLayer, 1);
    scene.selection.ctrlClickObject = b;

    {
        // Deleting a selected, grouped object inside a section: the selection lets it go.
        Edit::UpdateSection section(host);
        // Asks for the slots to be tidied as part of this section. The results are checked after
        // the closing brace, when the section has ended.
        section.updateLayer = true;
        scene.markObjectRemoved(*b);
        b->layer = -1;
    }
    EXPECT_EQ(scene.selection.objects, (std::vector<std::shared_ptr<Object>> { a }));
    EXPECT_EQ(b->selected, 0);
    EXPECT_TRUE(scene.selection.ctrlClickObject.expired());
    // The lock kept c out of the selection but not out of the group, while the deleted b is no
    // longer listed.
    EXPECT_EQ(group->getObjectList(), (std::vector<std::shared_ptr<Object>> { a, c }));

    // Once nothing holds it, the remembered Ctrl-click object cannot dangle.
    scene.selection.ctrlClickObject = a;
    // The test and the scene still hold a, so the expired pointer shows that deselecting clears
    // it, not that the object died.
    scene.selection.deselectObject(*a);
    EXPECT_TRUE(scene.selection.ctrlClickObject.expired());
    // An empty selection with no extra object has nothing to match. The second argument is tested
    // as well: c is not selected, yet its layer 2 makes the next call true.
    EXPECT_FALSE(scene.selection.anyOf([](const auto&) { return true; }, nullptr));
    EXPECT_TRUE(scene.selection.anyOf([](const auto& o) { return o->layer == 2; }, c));
}

TEST(Project, SceneIdsOrderAndDeletion)
{
    Edit::Project project;
    auto root = project.getOrCreateScene(0, Edit::SceneDefaults {});
    // Ids are handed out from the lowest free one, so 0 is followed by 1 and 2.
    auto one = project.getOrCreateScene(project.findFreeSceneId(), Edit::SceneDefaults {});
    auto two = project.getOrCreateScene(project.findFreeSceneId(), Edit::SceneDefaults {});
    EXPECT_EQ(one->id, 1);
    EXPECT_EQ(two->id, 2);
    EXPECT_EQ(two->displayOrder, 2);
    project.moveSceneBefore(*two, one.get());
    EXPECT_EQ(project.getSceneList(), (std::vector<std::shared_ptr<Edit::Scene>> { root, two, one }));
    project.moveSceneBefore(*one, root.get()); // before the root means right after it
    EXPECT_EQ(project.getSceneList(), (std::vector<std::shared_ptr<Edit::Scene>> { root, one, two }));
    project.moveSceneAfter(*root, nullptr); // the root never moves
    EXPECT_EQ(project.getSceneList().front(), root);

    // The root and the displayed scene cannot be deleted: both calls leave three scenes. Scene 1
    // is neither, so it goes, and its id is free again although 2 is in use.
    project.displayScene = 2;
    project.deleteScene(0);
    project.deleteScene(2);
    EXPECT_EQ(project.scenes.size(), 3u);
    project.deleteScene(1);
    EXPECT_EQ(project.scenes.size(), 2u);
    EXPECT_EQ(project.findFreeSceneId(), 1);
}

TEST(Project, PastingAfterTheCopiedSceneWasDeletedFindsNothing)
{
    Edit::Project project;
    project.getOrCreateScene(0, Edit::SceneDefaults {});
    // This pointer keeps the scene alive after its deletion, so the clipboard cannot rely on the
    // scene's lifetime to notice that it is gone.
    auto copied = project.getOrCreateScene(1, Edit::SceneDefaults {});
    project.copySceneToClipboard(copied);
    EXPECT_EQ(project.getClipboardScene(), copied);
    project.deleteScene(1);
    auto unrelated = project.getOrCreateScene(project.findFreeSceneId(), Edit::SceneDefaults {});
    ASSERT_EQ(unrelated->id, 1); // the id is reused
    // Looking up by id alone would return the unrelated scene, which now has the copied one's id.
    EXPECT_EQ(project.getClipboardScene(), nullptr);
    project.clear();
    EXPECT_TRUE(project.scenes.empty());
    // Clearing the project empties the stored clipboard itself, and not just the answer of its
    // getter.
    EXPECT_EQ(project.sceneClipboard, nullptr);
}

TEST(Project, CopiedSceneKeepsGroupsTogetherInNewGroups)
{
    Host host;
    auto& source = host.scene();
    // c lies on the layer between the two grouped objects and stays without a group, so a copy
    // that grouped by position would be noticed.
    const auto [a, b, c] = objectsOn(source, { 0, 2, 1 });
    const auto group = EditTest::joinNewGroup({ a, b });
    source.getLayerSlot(1).layer->name = L"中";
    source.width = 640;
    source.updateLayer();

    auto copy = host.project.getOrCreateScene(1, Edit::SceneDefaults {});
    // Size, layer names and objects come from the source, but the name stays the one made from the
    // copy's own id.
    copy->copyFrom(source);
    EXPECT_EQ(copy->width, 640);
    EXPECT_EQ(copy->name, L"Scene1");
    EXPECT_EQ(copy->getLayerSlot(1).layer->name, L"中");
    // Uses at, so a missing object raises an exception instead of reading past the end of the
    // slot.
    const auto& ca = copy->getLayerSlot(0).objects.at(0);
    const auto& cb = copy->getLayerSlot(2).objects.at(0);
    const auto& cc = copy->getLayerSlot(1).objects.at(0);
    ASSERT_NE(ca->group, nullptr);
    EXPECT_EQ(ca->group, cb->group);
    // Sharing the source's group would let a group operation in one scene reach objects of the
    // other.
    EXPECT_NE(ca->group, group);
    EXPECT_EQ(cc->group, nullptr);
    EXPECT_NE(ca->effects.front(), a->effects.front());
}

} // namespace
