// Every edit operation of the data model, done, undone and redone: the scene must come
// back exactly (the same instances in the same places) each time.
#include <gtest/gtest.h>

#include <functional>

#include "EditTestSupport.h"
#include "edit/ObjectList.h"
#include "edit/UpdateSection.h"
#include "support/CaseName.h"

namespace {

using EditTest::Host;
using ObjectPtr = std::shared_ptr<Edit::Object>;

// Runs a table of edits through one parameterised test. For each entry, setup builds a scene
// without recording, then edit changes it inside an undo step, and the scene is dumped to text
// after both. Undo must give back the first text and redo the second, for two rounds. A new entry
// has to see to it that its undo items get recorded, since the test itself only opens the step.
struct Operation {
    const char* name;
    // Builds the starting state (no undo step).
    std::function<void(Host& host)> setup;
    // The edit: records its undo items before each change, like the commands do.
    std::function<void(Host& host, Edit::UpdateSection& section)> edit;
};

// Both setup and edit reach this inside an update section that the test has opened with
// updateLayer set, so it opens none of its own.
ObjectPtr create(Host& host, int layer, int start, int end)
{
    return host.scene().createObject(EditTest::inputName, layer, start, end);
}

// Setup hands no pointers on to the edit, so objects are found again by position. The frame has to
// lie inside the object: 50 finds the one on frames 50 to 59, while 45 would fall in the gap
// before it.
ObjectPtr at(Host& host, int layer, int frame) { return host.scene().getLayerSlot(layer).findObjectAtFrame(frame); }

// Layer 0 gets two objects with frames 40 to 49 free between them, layer 1 stays empty and layer 2
// gets one object. The edits below rely on these places when they look objects up.
void threeObjects(Host& host)
{
    create(host, 0, 0, 39);
    create(host, 0, 50, 59);
    create(host, 2, 10, 19);
}

// The order matters: the undo item is recorded while the object is still in place, and the scene
// is told of the removal before the layer becomes -1, the value of an object that is on no layer.
void deleteObject(Host& host, const ObjectPtr& object)
{
    host.undo.addObjectUndoDelete(object);
    host.scene().markObjectRemoved(*object);
    object->layer = -1;
}

// Cuts the object on frames 0 to 39 at 10 and 20, which makes three sections. They have four
// boundary points (start, 10, 20 and end), hence the four values given to x.
void sectioned(Host& host)
{
    threeObjects(host);
    auto object = at(host, 0, 0);
    object->insertSection(10, nullptr);
    object->insertSection(20, nullptr);
    static_cast<EditTest::TestInput&>(*object->effects.front()).x.values = { 1, 2, 3, 4 };
}

// The two members sit on different layers, so group entries are not limited to neighbours on one
// layer.
void grouped(Host& host)
{
    threeObjects(host);
    EditTest::joinNewGroup({ at(host, 0, 0), at(host, 2, 10) });
}

const Operation operations[] = {
    { "create object", threeObjects,
        [](Host& host, Edit::UpdateSection&) { host.undo.addObjectUndoCreate(create(host, 1, 5, 9)); } },
    { "delete object", threeObjects, [](Host& host, Edit::UpdateSection&) { deleteObject(host, at(host, 0, 50)); } },
    { "move frames", threeObjects,
        [](Host& host, Edit::UpdateSection&) {
            auto o = at(host, 0, 50);
            // Recorded before the range is touched, so that the item holds frames 50 to 59 and not
            // the moved 55 to 64.
            host.undo.addObjectUndoUpdate(o);
            o->start += 5;
            o->end += 5;
            // The range was written straight into the object, so the scene has to be told about
            // it.
            host.scene().markObjectChanged(*o);
        } },
    { "move to another layer", threeObjects,
        [](Host& host, Edit::UpdateSection&) {
            auto o = at(host, 0, 50);
            host.undo.addObjectUndoUpdate(o);
            // Layer 3 holds nothing in the setup, whose objects stop at layer 2. The scene makes
            // this change itself, so no separate mark follows as it does after a direct write.
            host.scene().moveObjectLayer(o, 3);
        } },
    { "rename", threeObjects,
        [](Host& host, Edit::UpdateSection&) {
            auto o = at(host, 2, 10);
            host.undo.addObjectUndoUpdate(o);
            o->name = L"名前";
        } },
    { "insert section", threeObjects,
        [](Host& host, Edit::UpdateSection&) {
            auto o = at(host, 0, 0);
            host.undo.addObjectUndoSection(o);
            ASSERT_TRUE(o->insertSection(15, nullptr));
        } },
    { "remove section", sectioned,
        [](Host& host, Edit::UpdateSection&) {
            auto o = at(host, 0, 0);
            host.undo.addObjectUndoSection(o);
            o->removeSection(1);
        } },
    { "stretch with sections", sectioned,
        [](Host& host, Edit::UpdateSection&) {
            auto o = at(host, 0, 0);
            // Stretching affects the object's range as well as its section points, so both kinds
            // of item are recorded before the call.
            host.undo.addObjectUndoUpdate(o);
            host.undo.addObjectUndoSection(o);
            ASSERT_TRUE(host.scene().stretchObjectLength(*o, 20));
        } },
    { "change section length", sectioned,
        [](Host& host, Edit::UpdateSection&) {
            auto o = at(host, 0, 0);
            host.undo.addObjectUndoUpdate(o);
            host.undo.addObjectUndoSection(o);
            ASSERT_TRUE(host.scene().changeSectionLength(*o, 0, 5));
        } },
    { "change object length", threeObjects,
        [](Host& host, Edit::UpdateSection&) {
            auto o = at(host, 0, 50);
            host.undo.addObjectUndoUpdate(o);
            EXPECT_EQ(host.scene().changeObjectLength(*o, 100, false), 0);
        } },
    { "group", threeObjects,
        [](Host& host, Edit::UpdateSection&) {
            auto group = std::make_shared<Edit::Group>();
            // Each object gets its own record just before it joins. The braced list holds copies
            // of the two pointers, so the objects stay alive for the whole loop.
            for (const auto& o : { at(host, 0, 0), at(host, 2, 10) }) {
                host.undo.addObjectUndoGroup(o);
                o->joinGroup(group);
            }
        } },
    { "ungroup", grouped,
        [](Host& host, Edit::UpdateSection&) {
            for (const auto& o : { at(host, 0, 0), at(host, 2, 10) }) {
                host.undo.addObjectUndoGroup(o);
                o->leaveGroup();
            }
        } },
    { "replace effects", threeObjects,
        [](Host& host, Edit::UpdateSection&) {
            auto o = at(host, 0, 50);
            host.undo.addObjectUndoEffect(o);
            // The whole list is swapped for one new effect, so undo has to bring back the old
            // effect instance and the old flag together.
            o->effects = { std::make_shared<EditTest::TestControl>() };
            o->hasLayerRange = 1;
            host.scene().markObjectChanged(*o);
        } },
    { "flags", threeObjects,
        [](Host& host, Edit::UpdateSection&) {
            auto o = at(host, 2, 10);
            host.undo.addObjectUndoFlag(o);
            o->clipping = 1;
            o->camera = 0;
        } },
    { "layer range",
        [](Host& host) {
            threeObjects(host);
            host.scene().createObject(EditTest::controlName, 1, 0, 30);
        },
        [](Host& host, Edit::UpdateSection&) {
            auto o = at(host, 1, 0);
            host.undo.addObjectUndoLayerRange(o);
            o->effects.front()->getLayerRange().value = 3;
            host.scene().markObjectChanged(*o);
        } },
    { "item values", threeObjects,
        [](Host& host, Edit::UpdateSection&) {
            // The record is made for the effect and not for the object. This one item has to cover
            // the values, the text and the disable flag.
            auto effect = at(host, 0, 0)->effects.front();
            host.undo.addEffectUndoUpdate(effect);
            auto& input = static_cast<EditTest::TestInput&>(*effect);
            input.x.values = { 7, 8 };
            input.text.text = L"新しい文";
            input.disable = 1;
        } },
    { "layer settings", threeObjects,
        [](Host& host, Edit::UpdateSection&) {
            auto layer = host.scene().getLayerSlot(2).layer;
            host.undo.addLayerUndoUpdate(layer);
            layer->x = 10;
            layer->volume = 50.0f;
            layer->hide = 1;
            layer->name = L"背景";
        } },
    { "move layer", threeObjects,
        [](Host& host, Edit::UpdateSection&) {
            // Moving layer 2 to place 0 concerns the layers in between too, so all three are
            // recorded while they still have their old places.
            for (int i = 0; i < 3; ++i)
                host.undo.addLayerUndoMove(host.scene().getLayerSlot(i).layer);
            ASSERT_TRUE(host.scene().moveLayer(2, 0));
        } },
    { "insert layer", threeObjects,
        [](Host& host, Edit::UpdateSection&) { host.undo.addLayerUndoCreate(host.scene().insertLayer(1)); } },
    { "delete layer with its objects", threeObjects,
        [](Host& host, Edit::UpdateSection&) {
            auto& scene = host.scene();
            // The objects' items come before the layer's, and all are recorded while the layer
            // still exists. Deleting the layer comes last, so the loop walks a list that is not
            // changing.
            for (const auto& o : scene.getLayerSlot(0).objects)
                host.undo.addObjectUndoDelete(o);
            host.undo.addLayerUndoDelete(scene.getLayerSlot(0).layer);
            scene.deleteLayer(0);
        } },
    { "paste an object list", grouped,
        [](Host& host, Edit::UpdateSection& section) {
            Edit::ObjectList list;
            // Both grouped objects go in before the list's range is worked out, so that the range
            // covers the pair.
            list.pushObject(*at(host, 0, 0));
            list.pushObject(*at(host, 2, 10));
            list.updateRange();
            // The focus is view state that undo does not keep; the paste test checks it.
            host.scene().insertObjectList(list, section, 0, 100, false);
        } },
    { "split", threeObjects,
        [](Host& host, Edit::UpdateSection&) {
            // The original is taken out first, then two objects are added at frame 0 of layer 0 as
            // targets for splitAt. Their creation is recorded only after the split has filled them
            // in.
            auto& scene = host.scene();
            auto o = at(host, 0, 0);
            deleteObject(host, o);
            auto left = scene.addObject(0, 0, 0);
            auto right = scene.addObject(0, 0, 0);
            ASSERT_TRUE(o->splitAt(20, *left, *right, scene));
            host.undo.addObjectUndoCreate(left);
            host.undo.addObjectUndoCreate(right);
        } },
    { "join",
        [](Host& host) {
            create(host, 0, 0, 9);
            create(host, 0, 10, 19);
        },
        [](Host& host, Edit::UpdateSection&) {
            auto p = at(host, 0, 0);
            auto q = at(host, 0, 10);
            // Appending extends the first object from frame 9 to 19, so its range and sections are
            // recorded beforehand. The second object is deleted only after its contents have been
            // taken over.
            host.undo.addObjectUndoUpdate(p);
            host.undo.addObjectUndoSection(p);
            ASSERT_TRUE(p->appendObject(*q));
            deleteObject(host, q);
        } },
};

// GoogleTest finds this overload by its name and argument type. Without it, a failing case would
// be reported with the raw bytes of the struct.
void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

class UndoRoundTrip : public testing::TestWithParam<Operation> { };

TEST_P(UndoRoundTrip, UndoRestoresExactlyAndRedoRepeats)
{
    const auto& operation = GetParam();
    Host host;
    EditTest::Dumper dump;
    {
        // No undo step is begun here, so the starting objects are not part of the history. That is
        // why one undo below must leave nothing more to undo.
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        operation.setup(host);
    }
    // Taken once the section has closed, so that whatever the closing does with the marked objects
    // is already in the text.
    const std::string before = dump(host.scene());
    {
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        section.beginUndoStep();
        // An ASSERT that fails inside an edit returns from that lambda only, and this test then
        // carries on with the checks below.
        operation.edit(host, section);
    }
    const std::string after = dump(host.scene());
    // If the edit had no effect on the dump, the comparisons in the rounds below would prove
    // nothing.
    ASSERT_NE(before, after);
    ASSERT_TRUE(host.undo.canUndo());
    EXPECT_EQ(host.undo.modified, 1);

    // The second round starts from the redone state, so it finds an item that a first undo and
    // redo have used up or altered.
    for (int round = 0; round < 2; ++round) {
        host.undo.undo(host);
        EXPECT_EQ(dump(host.scene()), before) << "round " << round;
        EXPECT_FALSE(host.undo.canUndo());
        host.undo.redo(host);
        EXPECT_EQ(dump(host.scene()), after) << "round " << round;
        EXPECT_FALSE(host.undo.canRedo());
    }
}

INSTANTIATE_TEST_SUITE_P(EditOperations, UndoRoundTrip, testing::ValuesIn(operations), TestSupport::CaseName());

} // namespace
