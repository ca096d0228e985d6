// Every edit command on a project of real effects: the project after the command is as
// the command promises; undo brings back the file bytes exactly; redo gives the edited
// bytes again.
#include <functional>

#include "EditCommandSupport.h"
#include "edit/CommandMenu.h"
#include "edit/Group.h"
#include "edit/Layer.h"
#include "edit/SectionFile.h"
#include "effect/item/EffectItemNumber.h"

namespace {

using Edit::EditCommand;
using EditCommandTest::Fixture;

using EditCommandUndoTest = Fixture;

// Commands that act on whole objects. Most expected layouts follow from three(), which puts a at
// 0:0-29, b at 0:40-59 and c at 1:0-9. A true at the end of a row marks a command that changes
// view state, so its file bytes are compared without the cursor and focus lines.
TEST_F(EditCommandUndoTest, ObjectCommands)
{
    runRows({
        { "delete the selected objects",
            [](auto& t) {
                t.three();
                t.select({ t.a, t.c });
            },
            [](auto&, EditCommand& e) { e.deleteObject(); },
            [](auto& t) {
                EXPECT_EQ(t.layout(), "0:40-59");
                // The deleted objects must also leave the selection, or the next command would
                // still find them as targets.
                EXPECT_TRUE(t.scene().selection.objects.empty());
            } },
        { "delete the focus object",
            [](auto& t) {
                t.three();
                // Nothing is selected here, so the command has to fall back on the focus object.
                t.scene().focusObject = t.b;
            },
            [](auto&, EditCommand& e) { e.deleteObject(); }, [](auto& t) { EXPECT_EQ(t.layout(), "0:0-29 1:0-9"); },
            true },
        { "split at the last frame",
            [](auto& t) {
                t.three();
                t.scene().focusObject = t.a;
            },
            [](auto&, EditCommand& e) { e.splitObject(29); },
            [](auto& t) {
                // The given frame becomes the first frame of the right piece: splitting 0-29 at 29
                // gives 0-28 and the single frame 29-29. The focus then moves to the right piece.
                EXPECT_EQ(t.layout(), "0:0-28 0:29-29 0:40-59 1:0-9");
                EXPECT_EQ(t.scene().focusObject, t.at(0, 29));
            },
            true },
        { "split three grouped objects",
            [](auto& t) {
                auto group = std::make_shared<Edit::Group>();
                for (auto [layer, start, end] : { std::tuple { 0, 0, 29 }, { 1, 10, 39 }, { 2, 5, 49 } }) {
                    auto o = t.add(layer, start, end);
                    o->joinGroup(group);
                    // select() adds to the selection without clearing it, so after the loop all
                    // three objects are selected.
                    t.select({ o });
                }
            },
            [](auto&, EditCommand& e) { e.splitObject(20); },
            [](auto& t) {
                // Each object is cut at the same scene frame whatever its own start: 10-39 becomes
                // 10-19 and 20-39, and 5-49 becomes 5-19 and 20-49.
                EXPECT_EQ(t.layout(), "0:0-19 0:20-29 1:10-19 1:20-39 2:5-19 2:20-49");
                const auto left = t.at(0, 0)->group;
                const auto right = t.at(0, 20)->group;
                // The pieces left of the cut share one group and those right of it another. With a
                // single common group, the two halves could not be handled separately after the
                // split. The assertion comes first because two null groups would make the
                // comparisons below meaningless.
                ASSERT_TRUE(left && right);
                EXPECT_NE(left, right);
                EXPECT_EQ(t.at(1, 10)->group, left);
                EXPECT_EQ(t.at(2, 5)->group, left);
                EXPECT_EQ(t.at(1, 20)->group, right);
                EXPECT_EQ(t.at(2, 20)->group, right);
                // The removed sources are no longer selected: a later split or delete
                // must not act on them.
                for (const auto& o : t.scene().selection.objects)
                    EXPECT_GE(o->layer, 0);
                EXPECT_TRUE(t.command().targets().empty() || t.command().targets().front()->layer >= 0);
            } },
        { "cut and close the gap",
            [](auto& t) {
                t.three();
                t.select({ t.a });
            },
            [](auto&, EditCommand& e) { e.cutObject(true); },
            [](auto& t) {
                // The cut object was 30 frames long, so b moves from 40-59 back to 10-29. Object c
                // lies on another layer and stays where it is.
                EXPECT_EQ(t.layout(), "0:10-29 1:0-9");
                EXPECT_EQ(t.spans(t.service->objectClipboard), "0:0-29");
            } },
        { "cut two objects with a third behind both",
            [](auto& t) {
                t.a = t.add(0, 0, 9);
                t.b = t.add(0, 20, 29);
                t.add(0, 40, 49);
                // The third object is not selected. It lies behind both cuts of 10 frames and has
                // to move back by their sum, from 40-49 to 20-29; counting only one of them would
                // leave it at 30-39.
                t.select({ t.a, t.b });
            },
            [](auto&, EditCommand& e) { e.cutObject(true); }, [](auto& t) { EXPECT_EQ(t.layout(), "0:20-29"); } },
        { "cut without closing the gap",
            [](auto& t) {
                t.three();
                t.select({ t.a });
            },
            [](auto&, EditCommand& e) { e.cutObject(false); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:40-59 1:0-9"); } },
        { "paste over layers moves behind a colliding object",
            [](auto& t) {
                // Pasted at layer 0 and frame 0, the three objects would lie at 0:0-9, 1:5-14 and
                // 2:0-19. The middle one hits 1:5-9, so the whole block moves on by 5 frames until
                // it starts at 10. The offsets between the objects are kept, which gives 0:5-14,
                // 1:10-19 and 2:5-24.
                t.select({ t.add(2, 100, 109), t.add(3, 105, 114), t.add(4, 100, 119) });
                t.add(1, 5, 9);
                t.command().copyObject();
                t.service->clearSelection(false);
            },
            [](auto&, EditCommand& e) { e.pasteObject(0, 0); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:5-14 1:5-9 1:10-19 2:5-24 2:100-109 3:105-114 4:100-119"); } },
        { "paste the same objects twice",
            [](auto& t) {
                t.select({ t.add(0, 0, 9) });
                t.command().copyObject();
                t.service->clearSelection(false);
                // This first paste leaves an undo step of its own. The undo in runRows must take
                // back only the second paste and leave 1:0-9 in place. The second paste also shows
                // that the clipboard keeps its contents after use.
                t.command().pasteObject(1, 0);
            },
            [](auto&, EditCommand& e) { e.pasteObject(1, 0); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:0-9 1:0-9 1:10-19"); } },
        { "duplicate onto the first free layer below",
            [](auto& t) {
                t.a = t.add(0, 0, 29);
                // Overlaps the frames 0-29 on layer 1, so the copy has to go down to layer 2,
                // although part of layer 1 is free.
                t.add(1, 10, 19);
                t.scene().focusObject = t.a;
            },
            [](auto&, EditCommand& e) { e.duplicateObject(); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:0-29 1:10-19 2:0-29"); } },
        { "duplicate objects of layers 2 and 4",
            [](auto& t) {
                // The copies keep their distance of two layers and go below the lowest source as
                // one block: layers 2 and 4 become 5 and 7, a shift of 3.
                t.select({ t.add(2, 0, 9), t.add(4, 0, 9) });
            },
            [](auto&, EditCommand& e) { e.duplicateObject(); },
            [](auto& t) { EXPECT_EQ(t.layout(), "2:0-9 4:0-9 5:0-9 7:0-9"); } },
        { "separate the audio of a movie with two tracks",
            [](auto& t) {
                t.a = t.add(0, 0, 49, L"動画ファイル");
                // Blocks layer 1 between frames 20 and 29, so the two audio objects land on layers
                // 2 and 3.
                t.add(1, 20, 29);
                t.scene().focusObject = t.a;
                // Checks the precondition. If the command were not available for this object, the
                // row would otherwise fail later with a less telling message.
                ASSERT_TRUE(t.command().canSeparateAudioObject());
            },
            [](auto&, EditCommand& e) { e.separateAudioObject(); },
            [](auto& t) {
                EXPECT_EQ(t.layout(), "0:0-49 1:20-29 2:0-49 3:0-49");
                // The movie object stays where it was, but the effect at index 1 is now one that
                // only draws, while the new objects have the sound output there. The list of
                // tracks shows that each new object was told a different one, 0 and then 1.
                EXPECT_EQ(t.a->effects.at(1)->name, std::wstring(L"標準描画"));
                EXPECT_EQ(t.at(2, 0)->effects.at(1)->name, std::wstring(L"音声再生"));
                EXPECT_EQ(t.at(3, 0)->effects.at(1)->name, std::wstring(L"音声再生"));
                EXPECT_EQ(EditCommandTest::TwoTrackMovie::tracks(), (std::vector<int> { 0, 1 }));
            } },
        { "separate the audio past a free layer that a later object already uses",
            [](auto& t) {
                t.a = t.add(0, 0, 49, L"動画ファイル");
                t.add(1, 40, 60);
                // Starts at 60, behind the movie's last frame 49, so layer 2 still has room for
                // the first audio object. Layer 1 has none, because 40-60 overlaps 0-49. The
                // second audio object must then skip layer 2, which the first one has just filled.
                t.add(2, 60, 70);
                t.scene().focusObject = t.a;
            },
            [](auto&, EditCommand& e) { e.separateAudioObject(); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:0-49 1:40-60 2:0-49 2:60-70 3:0-49"); } },
        { "nudge the focus object",
            [](auto& t) {
                t.three();
                t.scene().focusObject = t.a;
            },
            [](auto&, EditCommand& e) { e.moveFocusObject(1, -1); },
            [](auto& t) {
                // Index 1 is the effect that holds the figure's position. The two arguments are
                // added to X and Y separately, each with its sign.
                EXPECT_EQ(t.number(t.a, 1, L"X"), 1.0);
                EXPECT_EQ(t.number(t.a, 1, L"Y"), -1.0);
            } },
        { "zoom the focus object",
            [](auto& t) {
                t.three();
                t.scene().focusObject = t.a;
            },
            [](auto&, EditCommand& e) { e.zoomFocusObject(1); },
            [](auto& t) { EXPECT_EQ(t.number(t.a, 1, L"拡大率"), 101.0); } },
        { "rotate the focus object",
            [](auto& t) {
                t.three();
                t.scene().focusObject = t.a;
            },
            [](auto&, EditCommand& e) { e.rotateFocusObject(-1); },
            [](auto& t) { EXPECT_EQ(t.number(t.a, 1, L"Z軸回転"), -1.0); } },
    });
}

TEST_F(EditCommandUndoTest, CreationSectionGroupAndLayerCommands)
{
    // The length of a created object depends on the zoom, and the first rows fit 800000 divided by
    // the zoom value: 10000 gives an end at 80, 100000 one at 8, and a zoom of 0 counts as 1 and
    // gives 800000. The later rows use the default zoom, so an object with enough room ends 80
    // frames after its start.
    runRows({
        { "create at zoom 10000 on an empty layer", [](auto&) {},
            [](auto&, EditCommand& e) { e.createObject(L"図形", 0, 0, {}); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:0-80"); }, true },
        { "create at zoom 100000", [](auto& t) { t.scene().zoom.set(100000); },
            [](auto&, EditCommand& e) { e.createObject(L"図形", 0, 0, {}); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:0-8"); }, true },
        { "create near the last frame a file holds ends there", [](auto&) {},
            [](auto&, EditCommand& e) { e.createObject(L"図形", 0, Edit::SectionFile::frameLimit - 5, {}); },
            [](auto& t) {
                // With the full length the object would end 75 frames past the limit. It is
                // shortened to end on the limit itself, which is still a valid frame.
                const auto o = t.at(0, Edit::SectionFile::frameLimit - 5);
                ASSERT_TRUE(o);
                EXPECT_EQ(o->end, Edit::SectionFile::frameLimit);
            },
            true },
        { "paste right up to the last frame a file holds",
            [](auto& t) {
                t.select({ t.add(0, 0, 9) });
                t.command().copyObject();
                t.service->clearSelection(false);
            },
            [](auto&, EditCommand& e) { e.pasteObject(1, Edit::SectionFile::frameLimit - 9); },
            [](auto& t) {
                // Ten frames from limit - 9 end exactly on the limit, the last position where this
                // paste is accepted. A paste is not shortened:
                // NoCommandPutsAnObjectPastTheLastFrameAFileHolds has the case that goes too far.
                const auto o = t.at(1, Edit::SectionFile::frameLimit - 9);
                ASSERT_TRUE(o);
                EXPECT_EQ(o->end, Edit::SectionFile::frameLimit);
            } },
        { "create inside an object, shortened before the next one",
            [](auto& t) {
                // Frame 30 lies inside this object, so the new one starts behind it at 41. It
                // would run to 121, but the next object starts at 100, so it ends at 99.
                t.add(0, 20, 40);
                t.add(0, 100, 200);
            },
            [](auto&, EditCommand& e) { e.createObject(L"図形", 0, 30, {}); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:20-40 0:41-99 0:100-200"); }, true },
        { "create inside a chain of touching objects",
            [](auto& t) {
                // Moving the start once is not enough: frame 5 leads to 10, which lies in the
                // second object, and only 20 is free. The full length then gives 20-100.
                t.add(1, 0, 9);
                t.add(1, 10, 19);
            },
            [](auto&, EditCommand& e) { e.createObject(L"図形", 1, 5, {}); },
            [](auto& t) { EXPECT_EQ(t.layout(), "1:0-9 1:10-19 1:20-100"); }, true },
        { "create at a zoom of 0 does not divide by it", [](auto& t) { t.scene().zoom.value = 0; },
            [](auto&, EditCommand& e) { e.createObject(L"図形", 0, 0, {}); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:0-800000"); }, true },
        { "create calls the callback inside the section", [](auto&) {},
            [](auto&, EditCommand& e) {
                // The callback gets the new object while the update section is still open. The
                // name set here has to belong to the same undo step as the creation, since runRows
                // makes a single undo and expects the redo to bring the name back.
                e.createObject(L"図形", 2, 7, [](Edit::Object* object, Edit::UpdateSection& section) {
                    object->name = L"made";
                    section.notifyScene = false;
                });
            },
            [](auto& t) { EXPECT_EQ(t.at(2, 7)->name, L"made"); }, true },
        { "add a section boundary to an object", [](auto& t) { t.three(); },
            [](auto& t, EditCommand& e) { e.createSection(t.a, 10); },
            [](auto& t) { EXPECT_EQ(t.a->middlePoints, (std::vector<int32_t> { 10 })); } },
        { "add a section at the cursor skips an object with a boundary there",
            [](auto& t) {
                t.three();
                // insertSection is called directly on the object, so this boundary is part of the
                // starting state and has no undo step.
                t.a->insertSection(10, nullptr);
                t.select({ t.a, t.c });
            },
            [](auto&, EditCommand& e) { e.createSection(5); },
            [](auto& t) {
                // Both selected objects get the boundary, and the list stays in ascending order: 5
                // goes in front of the 10 that was there.
                EXPECT_EQ(t.a->middlePoints, (std::vector<int32_t> { 5, 10 }));
                EXPECT_EQ(t.c->middlePoints, (std::vector<int32_t> { 5 }));
            } },
        { "remove a section boundary by index",
            [](auto& t) {
                t.three();
                t.a->insertSection(10, nullptr);
                t.a->insertSection(20, nullptr);
            },
            [](auto& t, EditCommand& e) { e.deleteSection(t.a, 1); },
            [](auto& t) { EXPECT_EQ(t.a->middlePoints, (std::vector<int32_t> { 20 })); } },
        { "space three boundaries evenly over 100 frames",
            [](auto& t) {
                t.a = t.add(5, 0, 99);
                for (int frame : { 10, 20, 30 })
                    t.a->insertSection(frame, nullptr);
            },
            [](auto& t, EditCommand& e) { e.changeSectionSpaceEvenly(t.a); },
            [](auto& t) {
                // Three boundaries make four sections, and 100 frames divided by 4 puts them at
                // multiples of 25. The old positions 10, 20 and 30 have no influence.
                EXPECT_EQ(t.a->middlePoints, (std::vector<int32_t> { 25, 50, 75 }));
            } },
        { "space two boundaries evenly over 100 frames",
            [](auto& t) {
                t.a = t.add(5, 0, 99);
                for (int frame : { 1, 2 })
                    t.a->insertSection(frame, nullptr);
            },
            [](auto& t, EditCommand& e) { e.changeSectionSpaceEvenly(t.a); },
            [](auto& t) {
                // The division leaves a remainder here: 100 / 3 is 33.3 and 200 / 3 is 66.7, and
                // both are rounded down. Adding a rounded 33 twice would give the same, but
                // rounding to nearest would give 67.
                EXPECT_EQ(t.a->middlePoints, (std::vector<int32_t> { 33, 66 }));
            } },
        { "remove a section at the cursor only where it is a boundary",
            [](auto& t) {
                t.three();
                t.a->insertSection(10, nullptr);
                t.c->insertSection(4, nullptr);
                t.select({ t.a, t.c });
            },
            [](auto&, EditCommand& e) { e.deleteSection(10); },
            [](auto& t) {
                // Both objects cover or are selected for the command, yet only a has a boundary at
                // exactly frame 10. The one at frame 4 in c is not touched.
                EXPECT_TRUE(t.a->middlePoints.empty());
                EXPECT_EQ(t.c->middlePoints, (std::vector<int32_t> { 4 }));
            } },
        { "change the object length to 0 frames gives the shortest object",
            [](auto& t) {
                t.three();
                t.select({ t.a });
                t.dialogs.frames = 0;
            },
            [](auto&, EditCommand& e) { e.changeObjectLength(); },
            [](auto& t) {
                // The layer model keeps every object at least two frames long.
                EXPECT_EQ(t.layout(), "0:0-1 0:40-59 1:0-9");
                // The dialog is offered the current length with both ends counted: 0 to 29 is 30
                // frames.
                EXPECT_EQ(t.dialogs.initialFrames, (std::vector<int32_t> { 30 }));
            } },
        { "change the length of the last section",
            [](auto& t) {
                t.three();
                t.a->insertSection(10, nullptr);
                t.dialogs.frames = 5;
            },
            [](auto& t, EditCommand& e) { e.changeSectionLength(t.a, 1); },
            [](auto& t) {
                // The last section is measured from its boundary to the object's end without
                // counting both ends: 29 - 10 is 19. The answer 5 is used in the same way and puts
                // the end at 10 + 5 = 15.
                EXPECT_EQ(t.dialogs.initialFrames, (std::vector<int32_t> { 19 }));
                EXPECT_EQ(t.a->end, 15);
            } },
        { "change the object length to the dialog's largest stays inside the frames a file can hold",
            [](auto& t) {
                t.three();
                t.select({ t.b });
                t.dialogs.frames = Edit::CommandDialogs::frameLengthMax;
            },
            [](auto&, EditCommand& e) { e.changeObjectLength(); },
            [](auto& t) { EXPECT_EQ(t.b->end, Edit::SectionFile::frameLimit); } },
        { "change a section length to the dialog's largest stays inside the frames a file can hold",
            [](auto& t) {
                t.three();
                t.b->insertSection(50, nullptr);
                t.dialogs.frames = Edit::CommandDialogs::frameLengthMax;
            },
            [](auto& t, EditCommand& e) { e.changeSectionLength(t.b, 0); },
            [](auto& t) {
                EXPECT_EQ(t.b->end, Edit::SectionFile::frameLimit);
                // Boundaries are stored relative to the object's start, while insertSection takes
                // a scene frame. The section behind the boundary keeps its length of 59 - 50 = 9,
                // so the boundary lies at scene frame limit - 9. Subtracting the start, 40, gives
                // the stored value.
                EXPECT_EQ(t.b->middlePoints, (std::vector<int32_t> { Edit::SectionFile::frameLimit - 40 - 9 }));
            } },
        { "rename an object",
            [](auto& t) {
                t.three();
                t.dialogs.text = L"new name";
            },
            [](auto& t, EditCommand& e) { e.renameObject(t.b); }, [](auto& t) { EXPECT_EQ(t.b->name, L"new name"); } },
        { "group three selected objects",
            [](auto& t) {
                t.three();
                auto old = std::make_shared<Edit::Group>();
                // One of the three already belongs to another group. The command has to bring it
                // together with the others all the same.
                t.a->joinGroup(old);
                t.select({ t.a, t.b, t.c });
            },
            [](auto&, EditCommand& e) { e.setGroup(); },
            [](auto& t) {
                ASSERT_TRUE(t.a->group);
                EXPECT_EQ(t.b->group, t.a->group);
                EXPECT_EQ(t.c->group, t.a->group);
            } },
        { "ungroup the focus object",
            [](auto& t) {
                t.three();
                auto group = std::make_shared<Edit::Group>();
                t.a->joinGroup(group);
                t.b->joinGroup(group);
                t.scene().focusObject = t.a;
            },
            [](auto&, EditCommand& e) { e.clearGroup(); },
            [](auto& t) {
                // Only the focus object leaves the group. The other member keeps it, even though
                // it is now alone there.
                EXPECT_FALSE(t.a->group);
                EXPECT_TRUE(t.b->group);
            } },
        { "lock with the current layer beyond the last slot locks the last slot",
            [](auto& t) {
                t.three();
                t.scene().cursorLayer = 50;
            },
            [](auto&, EditCommand& e) { e.toggleLayerLock(); },
            [](auto& t) { EXPECT_TRUE(t.scene().getLayerSlot(t.scene().layerCount() - 1).layer->lock); } },
        { "hide the current layer",
            [](auto& t) {
                t.three();
                t.scene().cursorLayer = 0;
            },
            [](auto&, EditCommand& e) { e.toggleLayerHide(); },
            [](auto& t) { EXPECT_TRUE(t.scene().getLayerSlot(0).layer->hide); } },
        { "stretch a selected control down to the lowest selected layer",
            [](auto& t) {
                t.a = t.add(0, 0, 29, Effect::groupControlName);
                t.b = t.add(3, 0, 9);
                t.select({ t.a, t.b });
                // Selecting the control must have set this flag; the row checks it before running
                // the command that works on such controls.
                ASSERT_TRUE(t.scene().selection.rangedControlSelected);
            },
            [](auto&, EditCommand& e) { e.adjustTargetLayerRange(); },
            [](auto& t) { EXPECT_EQ(t.a->effects.front()->getLayerRange().value, 3); } },
    });
}

TEST_F(EditCommandUndoTest, FrameRangeCommands)
{
    // Range 10 to 19 over an object 0 to 29 in a group.
    const auto over = [](Fixture& t, int32_t start, int32_t end, int32_t cursor) {
        // Cuts and trims are tested on one object whose position relative to the range varies from
        // row to row. The group has this single member, so a row can see whether the pieces made
        // from it still belong together.
        t.a = t.add(0, start, end);
        t.a->joinGroup(std::make_shared<Edit::Group>());
        t.select({ t.a });
        t.scene().rangeStart = 10;
        t.scene().rangeEnd = 19;
        t.scene().cursorFrame = cursor;
    };
    runRows({
        { "range cut keeps both outer pieces in the group", [&](auto& t) { over(t, 0, 29, 25); },
            [](auto&, EditCommand& e) { e.cutObject(false); },
            [](auto& t) {
                // Frames 10 to 19 are removed, with both ends included, and go to the clipboard as
                // an object of their own. As the gap stays open, the range and the cursor stay
                // valid and are left as they were.
                EXPECT_EQ(t.layout(), "0:0-9 0:20-29");
                EXPECT_EQ(t.at(0, 0)->group, t.at(0, 20)->group);
                EXPECT_TRUE(t.at(0, 0)->group);
                EXPECT_EQ(t.spans(t.service->objectClipboard), "0:10-19");
                EXPECT_EQ(t.scene().rangeStart, 10);
                EXPECT_EQ(t.scene().cursorFrame, 25);
            } },
        { "range cut closing the gap moves the cursor behind the range", [&](auto& t) { over(t, 0, 29, 25); },
            [](auto&, EditCommand& e) { e.cutObject(true); },
            [](auto& t) {
                EXPECT_EQ(t.layout(), "0:0-9 0:10-19");
                // The cursor at 25 follows the picture it stood on: ten frames are gone in front
                // of it, so it moves to 15. The range no longer names existing content and is
                // cleared to -1.
                EXPECT_EQ(t.scene().cursorFrame, 15);
                EXPECT_EQ(t.scene().rangeStart, -1);
            },
            true },
        { "range cut closing the gap moves a cursor inside the range to its start",
            [&](auto& t) { over(t, 0, 29, 15); }, [](auto&, EditCommand& e) { e.cutObject(true); },
            [](auto& t) { EXPECT_EQ(t.scene().cursorFrame, 10); }, true },
        { "range cut of an object inside the range removes it", [&](auto& t) { over(t, 12, 15, 0); },
            [](auto&, EditCommand& e) { e.cutObject(false); },
            [](auto& t) {
                // An object wholly inside the range is not split. It leaves the scene in one piece
                // and keeps its own frames, 12 to 15, in the clipboard.
                EXPECT_EQ(t.layout(), "");
                EXPECT_EQ(t.spans(t.service->objectClipboard), "0:12-15");
            } },
        { "range cut of an object crossing the range's end", [&](auto& t) { over(t, 15, 40, 0); },
            [](auto&, EditCommand& e) { e.cutObject(false); },
            [](auto& t) {
                // Only one cut is needed, because the object starts inside the range. The frames
                // from 15 to the range's end go to the clipboard, and the rest begins at 20.
                EXPECT_EQ(t.layout(), "0:20-40");
                EXPECT_EQ(t.spans(t.service->objectClipboard), "0:15-19");
            } },
        { "select and cut a range over every layer",
            [](auto& t) {
                t.add(0, 0, 29);
                // Lies wholly inside the range but fills only 4 of its 10 frames. Layer 2 closes
                // up by those 4, which moves 30-39 to 26-35, while layer 0 loses the full 10
                // frames and moves its right piece from 20-29 to 10-19.
                t.add(2, 12, 15);
                t.add(2, 30, 39);
                t.scene().rangeStart = 10;
                t.scene().rangeEnd = 19;
            },
            [](auto&, EditCommand& e) { e.selectRangeAndCutObject(true); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:0-9 0:10-19 2:26-35"); }, true },
        { "trim keeps the range and moves back to the old start", [&](auto& t) { over(t, 0, 29, 0); },
            [](auto&, EditCommand& e) { e.trimObject(); },
            [](auto& t) {
                // Trimming is the reverse of a range cut: the outer pieces 0-9 and 20-29 go to the
                // clipboard and the inner 10-19 is kept. It is then moved back to the object's old
                // start, 0. An object that starts inside the range, as in the next row, has
                // nothing in front to remove and does not move.
                EXPECT_EQ(t.layout(), "0:0-9");
                EXPECT_EQ(t.spans(t.service->objectClipboard), "0:0-9 0:20-29");
                EXPECT_EQ(t.scene().rangeStart, -1);
            } },
        { "trim of an object crossing the range's end keeps its start", [&](auto& t) { over(t, 15, 40, 0); },
            [](auto&, EditCommand& e) { e.trimObject(); }, [](auto& t) { EXPECT_EQ(t.layout(), "0:15-19"); } },
        { "close the gap left of an object",
            [](auto& t) {
                t.add(0, 0, 9);
                // The first object moves up to the end of its left neighbour, from 20-29 to 10-19.
                // The second has no neighbour on its layer, so it moves to frame 0.
                t.select({ t.add(0, 20, 29), t.add(1, 5, 9) });
            },
            [](auto&, EditCommand& e) { e.removeObjectLeftGap(); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:0-9 0:10-19 1:0-4"); } },
        { "insert empty frames moves what starts at or after the frame",
            [](auto& t) {
                // Covers frame 20 but starts before it, so it is neither moved nor split. The
                // object that starts exactly at 20 does move, to 30-35.
                t.add(0, 0, 29);
                t.add(0, 30, 39);
                t.add(1, 20, 25);
                t.dialogs.frames = 10;
            },
            [](auto&, EditCommand& e) { e.insertNullFrame(20); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:0-29 0:40-49 1:30-35"); } },
        { "insert empty frames stays inside the frames a file can hold",
            [](auto& t) {
                t.add(0, 100, 199);
                t.dialogs.frames = Edit::CommandDialogs::frameLengthMax;
            },
            [](auto&, EditCommand& e) { e.insertNullFrame(0); },
            [](auto& t) {
                const auto o = t.at(0, Edit::SectionFile::frameLimit);
                ASSERT_TRUE(o);
                EXPECT_EQ(o->end, Edit::SectionFile::frameLimit);
                // The object is pushed only as far as the limit allows and keeps its 100 frames.
                // Holding start and end at the limit separately would have squeezed it.
                EXPECT_EQ(o->end - o->start, 99);
            } },
    });
}

// A command that would put an object past the last frame a project file holds makes
// nothing and leaves no undo step: saved, such an object would be dropped on reopening.
TEST_F(EditCommandUndoTest, NoCommandPutsAnObjectPastTheLastFrameAFileHolds)
{
    // A constexpr constant, so the lambdas in the table can use it without capturing it.
    constexpr int32_t limit = Edit::SectionFile::frameLimit;
    const struct {
        const char* name;
        std::function<void(Fixture&)> setup;
        std::function<void(Fixture&, EditCommand&)> run;
    } rows[] = {
        { "create past the last frame", [](auto&) {},
            [](auto&, EditCommand& e) { e.createObject(L"図形", 0, limit + 1, {}); } },
        { "create where the layer is full up to the last frame", [](auto& t) { t.add(0, limit - 9, limit); },
            [](auto&, EditCommand& e) { e.createObject(L"図形", 0, limit - 5, {}); } },
        { "paste that would end past the last frame",
            [](auto& t) {
                // Ten frames from limit - 5 would end at limit + 4. Unlike a created object, a
                // pasted one is refused and not shortened.
                t.select({ t.add(0, 0, 9) });
                t.command().copyObject();
                t.service->clearSelection(false);
            },
            [](auto&, EditCommand& e) { e.pasteObject(1, limit - 5); } },
        { "paste moved behind an object that ends at the last frame",
            [](auto& t) {
                t.select({ t.add(0, 0, 9) });
                t.command().copyObject();
                t.service->clearSelection(false);
                // The paste at limit - 25 would run to limit - 16 and hit this object. The usual
                // way out, moving behind it, would start at limit + 1, so nothing may be pasted.
                t.add(1, limit - 20, limit);
            },
            [](auto&, EditCommand& e) { e.pasteObject(1, limit - 25); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        row.setup(*this);
        // Taken with the cursor and focus lines, so a refused command must not move the view
        // either.
        const std::string before = serialise();
        auto edit = command();
        row.run(*this, edit);
        EXPECT_EQ(serialise(), before);
        // This also relies on the setups: add() and copyObject() leave no undo step, so any step
        // found here comes from the command under test.
        EXPECT_FALSE(undo->canUndo());
    }
}

// Commands without a target, a clipboard or a confirmed dialog change nothing and leave
// no undo step.
TEST_F(EditCommandUndoTest, NothingToActOnChangesNothing)
{
    // Each command lacks something it needs. Nothing is selected, the clipboard is empty and the
    // dialogs still have the empty answers from reset(). renameObject does get an object, and
    // fails to act only because no text is entered.
    const std::function<void(Fixture&, EditCommand&)> commands[] = {
        [](auto&, EditCommand& e) { e.deleteObject(); },
        [](auto&, EditCommand& e) { e.splitObject(5); },
        [](auto&, EditCommand& e) { e.cutObject(true); },
        [](auto&, EditCommand& e) { e.copyObject(); },
        [](auto&, EditCommand& e) { e.pasteObject(0, 0); },
        [](auto&, EditCommand& e) { e.duplicateObject(); },
        [](auto&, EditCommand& e) { e.separateAudioObject(); },
        [](auto&, EditCommand& e) { e.setGroup(); },
        [](auto&, EditCommand& e) { e.createSection(5); },
        [](auto&, EditCommand& e) { e.changeObjectLength(); },
        [](auto& t, EditCommand& e) { e.renameObject(t.a); },
        [](auto&, EditCommand& e) { e.trimObject(); },
        [](auto&, EditCommand& e) { e.removeObjectLeftGap(); },
        [](auto&, EditCommand& e) { e.insertNullFrame(0); },
    };
    for (size_t i = 0; i < std::size(commands); ++i) {
        SCOPED_TRACE(i);
        reset();
        three();
        // The focus object was deleted: it is no target either.
        scene().focusObject = std::make_shared<Edit::Object>();
        const std::string before = serialise();
        auto edit = command();
        commands[i](*this, edit);
        EXPECT_EQ(serialise(), before);
        EXPECT_FALSE(undo->canUndo());
        // A copy or cut without a target must not put anything into the clipboard.
        EXPECT_TRUE(service->objectClipboard.objects.empty());
    }
}

} // namespace

namespace {

// The cursor moves change no project data and open no section: a table of cursor frames
// before and after, over a focus object 10 to 49 with boundaries at 20 and 30.
TEST_F(EditCommandUndoTest, CursorMovesBySection)
{
    struct Case {
        const char* name;
        bool next;
        int32_t from;
        int32_t to;
    };
    // The cursor can stop at 10, 20, 30 and 49: the object's start, its two boundaries and its
    // last frame. Going on from 35 leads to 49, and going back from 25 leads to 20. At either end
    // of the object the cursor stays where it is.
    const Case cases[] = {
        { "next from before the object goes to its start", true, 5, 10 },
        { "next goes to the next boundary", true, 12, 20 },
        { "next in the last section goes to the end", true, 35, 49 },
        { "next at the end stays", true, 49, 49 },
        { "previous after the end goes to the end", false, 60, 49 },
        { "previous inside a section goes to its start", false, 25, 20 },
        { "previous at a section start goes to the one before", false, 30, 20 },
        { "previous at the second section goes to the object's start", false, 20, 10 },
        { "previous at the object's start stays", false, 10, 10 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        a = add(0, 10, 49);
        // Reaches past the focus object on both sides. Its ends at 0 and 99 must not become stops,
        // since only the focus object's sections count.
        add(1, 0, 99);
        a->insertSection(20, nullptr);
        a->insertSection(30, nullptr);
        scene().focusObject = a;
        service->setCurrentFrame(c.from);
        auto edit = command();
        if (c.next)
            edit.moveCursorToNextSection();
        else
            edit.moveCursorToPreviousSection();
        EXPECT_EQ(scene().cursorFrame, c.to);
        EXPECT_FALSE(undo->canUndo());
    }
    // Set after the loop because each reset() in it replaces the dialogs. The scene used here is
    // the one left by the last case.
    dialogs.frames = 42;
    command().moveCursorToTime();
    EXPECT_EQ(scene().cursorFrame, 42);
    EXPECT_EQ(dialogs.titles.back(), L"指定時間に移動");
}

} // namespace

namespace {

TEST_F(EditCommandUndoTest, MenuItemsAreGreyedWhereTheirCommandWouldDoNothing)
{
    three();
    const auto greyed = [&](const std::vector<Edit::CommandMenu::Item>& items) {
        std::vector<bool> result;
        for (const auto& item : items)
            result.push_back(item.grayed);
        return result;
    };
    // Objects exist but none is selected and nothing has been copied, so every item of both menus
    // starts out greyed.
    EXPECT_EQ(greyed(Edit::CommandMenu::addEditMenuItems(*service, command())),
        (std::vector<bool> { true, true, true, true, true }));
    EXPECT_EQ(greyed(Edit::CommandMenu::addGroupMenuItems(*service, command())), (std::vector<bool> { true, true }));
    select({ a, b });
    auto items = Edit::CommandMenu::addEditMenuItems(*service, command());
    EXPECT_EQ(greyed(items), (std::vector<bool> { false, false, true, false, false }));
    // The EditCommand passed to the menu was a temporary and is gone by now. An item's action
    // therefore must not depend on that object still existing.
    items[1].action(); // copy
    EXPECT_EQ(spans(service->objectClipboard), "0:0-29 0:40-59");
    auto group = Edit::CommandMenu::addGroupMenuItems(*service, command());
    // Grouping needs only the two selected objects. The second item stays greyed until the action
    // below has given them a group, after which both are available.
    EXPECT_EQ(greyed(group), (std::vector<bool> { false, true }));
    group[0].action();
    EXPECT_TRUE(a->group && a->group == b->group);
    EXPECT_EQ(greyed(Edit::CommandMenu::addGroupMenuItems(*service, command())), (std::vector<bool> { false, false }));
}

} // namespace
