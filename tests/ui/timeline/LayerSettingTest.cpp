// The layer setting pane's target and edits on a real scene: which layer it keeps, the
// slider gesture as one undo step, the clamps, and the lock acting on the cursor layer.
#include <gtest/gtest.h>

#include "TimelineFixture.h"
#include "ui/timeline/LayerHeader.h"
#include "ui/timeline/LayerSetting.h"

namespace {

using Component::LayerSetting;

// Covers a pane that remembers a target layer of its own, apart from the cursor layer. The fixture
// puts one object on each of layers 0 to 2. refreshTarget(true) takes the cursor layer,
// refreshTarget(false) changes the target only when it is no longer in the scene, and value edits
// run between beginChange and endChange.
class LayerSettings : public TimelineTest::Fixture {
public:
    void SetUp() override
    {
        Fixture::SetUp();
        add(0, 0, 9);
        add(1, 0, 9);
        add(2, 0, 9);
        setting = std::make_unique<LayerSetting>(*service);
    }
    void TearDown() override
    {
        setting.reset();
        Fixture::TearDown();
    }
    std::unique_ptr<LayerSetting> setting;
};

TEST_F(LayerSettings, KeepsItsLayerUntilForcedOrGone)
{
    scene().cursorLayer = 1;
    setting->refreshTarget(true);
    // Kept to show later that the target is the same layer and not merely one with the same
    // number.
    const auto target = setting->target();
    EXPECT_EQ(target, scene().getLayerSlot(1).layer);
    scene().cursorLayer = 2;
    EXPECT_FALSE(setting->refreshTarget(false)) << "a valid target stays";
    EXPECT_EQ(setting->target(), target);

    Component::LayerHeader header(*service, *view);
    {
        Edit::UpdateSection section(*service);
        section.updateLayer = true;
        // Layer 1 lands at index 4. Default names count from one, so the title becomes Layer5.
        scene().moveLayer(1, 4);
    }
    EXPECT_FALSE(setting->refreshTarget(false)) << "a moved layer is still the target";
    EXPECT_EQ(setting->title(), L"Layer5");

    header.deleteLayer(4);
    // The cursor layer is still number 2, so the pane turns to whichever layer is in that slot
    // after the move and the deletion.
    EXPECT_TRUE(setting->refreshTarget(false)) << "a deleted layer is replaced by the cursor layer";
    EXPECT_EQ(setting->target(), scene().getLayerSlot(2).layer);
}

TEST_F(LayerSettings, OneSliderGestureIsOneUndoStep)
{
    setting->refreshTarget(true);
    const std::string before = serialise();
    setting->beginChange();
    // Fifty changes stand for one pull of the slider. The last value, 50.4, is stored as the whole
    // number 50.
    for (int v = 1; v <= 50; ++v)
        setting->changeValue(LayerSetting::x, v + 0.4);
    setting->endChange();
    EXPECT_EQ(scene().getLayerSlot(0).layer->x, 50);
    expectOneUndoStep(before, serialise());
    undo->undo(*service);
    EXPECT_EQ(scene().getLayerSlot(0).layer->x, 0);
}

TEST_F(LayerSettings, ValuesAreClampedAndNeedARecordingStep)
{
    setting->refreshTarget(true);
    // Comes before beginChange, so the value is ignored and the volume keeps its 100.
    setting->changeValue(LayerSetting::volume, 30);
    EXPECT_EQ(scene().getLayerSlot(0).layer->volume, 100.0f) << "no step is being recorded";
    setting->beginChange();
    setting->changeValue(LayerSetting::volume, 5000);
    // The pan value is stored in the layer's balance, and -300 is held at -100 just as 5000 is
    // held at 1000 for the volume.
    setting->changeValue(LayerSetting::pan, -300);
    setting->endChange();
    EXPECT_EQ(scene().getLayerSlot(0).layer->volume, 1000.0f);
    EXPECT_EQ(scene().getLayerSlot(0).layer->balance, -100.0f);
}

TEST_F(LayerSettings, LockActsOnTheCursorLayer)
{
    scene().cursorLayer = 0;
    setting->refreshTarget(true);
    // Moved without a refresh, so the target is still layer 0 while the cursor is on layer 2.
    scene().cursorLayer = 2;
    setting->toggleLock();
    EXPECT_EQ(scene().getLayerSlot(2).layer->lock, 1);
    EXPECT_EQ(scene().getLayerSlot(0).layer->lock, 0);
}

} // namespace
