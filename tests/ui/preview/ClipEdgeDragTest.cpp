// Dragging an edge handle of the clipping filter in the preview: the filter's handles go
// into the preview's anchor list, the preview's control hits and drags one with the real
// edit service and undo history, and one undo brings the filter back byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RootScene.h"
#include "builtin/transition/ClipFilter.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/context/VideoContext.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"
#include "ui/preview/AnchorControl.h"
#include "ui/preview/AnchorControlProbe.h"

namespace {

using Preview::AnchorControl;

class ClipEdgeDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit = std::make_unique<Edit::EditService>(nullptr, &undo, nullptr);
        Edit::UpdateSection section(*edit);
        section.updateLayer = true;
        auto root = PreviewTest::currentRootScene(*edit, 400, 400);
        object = root->addObject(0, 0, 10);
        clip = std::make_shared<Effect::ClipFilter>();
        Edit::EffectManager::resizeItemValues(*clip, object->sectionCount());
        clip->top.setValue(7, 0);
        object->effects.push_back(clip);
    }

    // The handles of a 200 × 100 image at the centre of the 400 × 400 frame, as a render
    // of frame 3 hands them to the preview.
    void collect(AnchorControl& control)
    {
        control.anchorList().setOwnerLookup(Preview::AnchorList::currentSceneLookup(*edit));
        Effect::VideoContext context;
        context.object = object.get();
        context.objectEffects = &object->effects;
        context.anchorList = &control.anchorList();
        context.sceneWidth = 400;
        context.sceneHeight = 400;
        context.focusObject = 1;
        context.updateObjectTime(3);
        clip->addAnchors(context, 200, 100);
        control.setFrameRect({ 0, 0, 400, 400 });
    }

    // The filter's section as a project file holds it.
    std::string saved()
    {
        const std::string path = folder.file("clip.ini");
        System::IniFile::Save writer(System::toWide(path));
        writer.writeSection("0.0");
        clip->saveIniSectionParameter(writer);
        writer.close();
        return TestSupport::readFile(path);
    }

    TestSupport::TempFolder folder;
    Undo::UndoService undo { nullptr };
    std::unique_ptr<Edit::EditService> edit;
    std::shared_ptr<Edit::Object> object;
    std::shared_ptr<Effect::ClipFilter> clip;
};

} // namespace

TEST_F(ClipEdgeDragTest, DraggingEachEdgeMovesItsMarginAndOneUndoRestoresTheFilter)
{
    struct Row {
        const char* what;
        float x; // where the handle is on screen
        float y;
        int steps[2][2]; // two pointer offsets of one drag
        double expected[4]; // left, top, right, bottom after the drag
    };
    const Row rows[] = {
        { "left edge inwards", 100, 200, { { 10, 0 }, { 25, 3 } }, { 25, 7, 0, 0 } },
        { "top edge down", 200, 150, { { 4, 6 }, { -2, 12 } }, { 0, 19, 0, 0 } },
        { "right edge inwards", 300, 200, { { -8, 0 }, { -30, 5 } }, { 0, 7, 30, 0 } },
        { "bottom edge pulled out to nothing", 200, 250, { { 0, 20 }, { 0, 40 } }, { 0, 7, 0, 0 } },
        { "bottom edge up", 200, 250, { { 0, -9 }, { 1, -16 } }, { 0, 7, 0, 16 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string before = saved();
        AnchorControl control(*edit);
        collect(control);
        ASSERT_TRUE(control.procMouseMove(row.x, row.y));
        control.procLButtonDown(row.x, row.y, false, false);
        ASSERT_EQ(Preview::AnchorControlProbe::dragMode(control), 1);
        for (const auto& step : row.steps)
            control.procDrag(step[0], step[1], false);
        control.procCaptureLost();
        EXPECT_DOUBLE_EQ(clip->left.valueAt(0), row.expected[0]);
        EXPECT_DOUBLE_EQ(clip->top.valueAt(0), row.expected[1]);
        EXPECT_DOUBLE_EQ(clip->right.valueAt(0), row.expected[2]);
        EXPECT_DOUBLE_EQ(clip->bottom.valueAt(0), row.expected[3]);

        const bool changed = saved() != before;
        EXPECT_EQ(undo.canUndo(), changed) << "a drag that changes nothing leaves no step";
        if (!changed)
            continue;
        undo.undo(*edit);
        EXPECT_EQ(saved(), before);
        EXPECT_FALSE(undo.canUndo()) << "the whole drag was one step";
    }
}
