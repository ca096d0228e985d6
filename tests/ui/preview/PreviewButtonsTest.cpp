// The volume and zoom buttons' drags and menus.
#include <gtest/gtest.h>

#include "PreviewProject.h"
#include "media/XAudio2Service.h"
#include "render/MoviePlayerService.h"
#include "render/RenderVideoPlayback.h"
#include "support/AudioDriver.h"
#include "ui/preview/PreviewControl.h"
#include "ui/preview/VolulmeButtonControl.h"
#include "ui/preview/ZoomButtonControl.h"

namespace {

TEST(PreviewButtonsTest, VolumeDragsByTwoPixelsPerPercentWithinTheRange)
{
    TestSupport::AudioDriver driver { "dummy" };
    PreviewTest::PreviewProject project(64, 48);
    Media::XAudio2Service sound;
    Render::RenderVideoPlayback playback(project.video());
    Render::MoviePlayerService player(project.edit(), playback, project.audio(), sound, {});
    std::vector<int> applied;
    Component::VolulmeButtonControl volume(player, [&](int v) { applied.push_back(v); });

    // The offset is halved, cut towards zero and subtracted: -1 changes nothing, 3 gives 50 - 1 =
    // 49, and 20 from a start of 4 would give -6 and stops at 0.
    struct Row {
        int start;
        int dy;
        int result;
    };
    for (const Row row :
        { Row { 50, -1, 50 }, Row { 50, -2, 51 }, Row { 50, 3, 49 }, Row { 100, -40, 100 }, Row { 4, 20, 0 } }) {
        player.volume = row.start;
        volume.press();
        volume.drag(7, row.dy);
        EXPECT_EQ(volume.value(), row.result) << row.start << " " << row.dy;
        // This needs the callback to have run even where the value stays the same, as in the first
        // row.
        EXPECT_EQ(applied.back(), row.result);
    }
    // 55 matches none of the eleven choices, so no entry is checked.
    player.volume = 55;
    for (const auto& choice : volume.menu())
        EXPECT_FALSE(choice.checked) << choice.value;
    EXPECT_EQ(volume.menu().size(), 11u);
    EXPECT_EQ(volume.valueText(), L"55%");
}

TEST(PreviewButtonsTest, ZoomDragsFromTheFitPercentAndPansWithinTheScrollRange)
{
    // Zero means fit to the window. A drag then starts from the fit percent, the smaller of 960 ÷
    // 1920 = 50 % and 720 ÷ 1080 = 67 %.
    int zoom = 0;
    Component::PreviewControl view(zoom);
    view.resize(960, 720);
    view.setPictureSize(1920, 1080); // fits at 50 %
    Component::ZoomButtonControl button(view);
    EXPECT_EQ(button.zoomText(), L"WindowSize");
    button.pressLeft();
    button.drag(0, -20);
    EXPECT_EQ(zoom, 55); // round(1.01^10 × 50)
    // Offsets count from the press, not from the last drag: 50 × 1.01 = 50.5 becomes 51, where a
    // step on from 55 would give 56.
    button.drag(0, -2);
    EXPECT_EQ(zoom, 51) << "one step of two pixels changes at least one percent";
    button.drag(0, 100000);
    EXPECT_EQ(zoom, 10);
    button.drag(0, -100000);
    EXPECT_EQ(zoom, 4000);
    EXPECT_EQ(button.zoomText(), L"4000%");

    zoom = 200;
    // The result is not used: the call lets the view take in the zoom just written to the variable
    // it shares, before the pan reads the scroll range.
    view.getFrameRect();
    button.pressRight();
    const int start = view.horizontal().viewStart;
    button.drag(30, 0);
    EXPECT_EQ(view.horizontal().viewStart, start - 30) << "the picture follows the pointer";
    button.drag(100000, 100000);
    EXPECT_EQ(view.horizontal().viewStart, view.horizontal().minimum);
    EXPECT_EQ(view.vertical().viewStart, view.vertical().minimum);
}

} // namespace
