// The picture's place in the preview view at each zoom, the scroll bars' centre across
// zoom and size changes, the fit percentage and the zoom menu's choices.
#include <gtest/gtest.h>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "ui/preview/PreviewControl.h"

namespace {

using Component::PreviewControl;

// Where the middle of a bar's view lies in its range, 0 … 1.
double centreOf(const Control::ScrollBarControl& bar)
{
    // The + 1 stands above and below the fraction line so that a centred view gives exactly 0.5:
    // with minimum 0, maximum 800 and a view from 200 to 600 it is 400.5 / 801.
    return ((bar.viewEnd + bar.viewStart + 1) * 0.5 - bar.minimum) / (bar.maximum - bar.minimum + 1);
}

TEST(PreviewControlTest, FrameRectangleAtEachZoom)
{
    struct Row {
        int zoom;
        int viewW, viewH, picW, picH;
        Preview::FrameRect rect;
        bool scrolls;
    };
    // At zoom 0 or below the smaller side ratio scales the picture: 1920 × 1080 in 960 × 720 takes
    // min(0.5, 0.67), giving 960 × 540 with 90 pixels above and below. Fitted edges may be
    // fractional (55.56), while at 100 percent the half pixel of (640 - 301) / 2 = 169.5 is
    // dropped. The last row fills its view exactly, which must not yet scroll.
    const Row rows[] = {
        { 0, 960, 720, 1920, 1080, { 0, 90, 960, 630 }, false },
        { 0, 1000, 500, 1920, 1080, { 55.555557f, 0, 944.44446f, 500 }, false },
        { -3, 1000, 500, 1920, 1080, { 55.555557f, 0, 944.44446f, 500 }, false },
        { 100, 640, 480, 301, 200, { 169, 140, 470, 340 }, false },
        { 50, 640, 480, 1280, 960, { 0, 0, 640, 480 }, false },
    };
    for (const Row& row : rows) {
        // The control follows the variable it is given, so each row needs a modifiable copy that
        // lives as long as the control.
        int zoom = row.zoom;
        PreviewControl control(zoom);
        control.resize(row.viewW, row.viewH);
        control.setPictureSize(row.picW, row.picH);
        const Preview::FrameRect rect = control.getFrameRect();
        EXPECT_FLOAT_EQ(rect.left, row.rect.left) << row.zoom;
        EXPECT_FLOAT_EQ(rect.top, row.rect.top) << row.zoom;
        EXPECT_FLOAT_EQ(rect.right, row.rect.right) << row.zoom;
        EXPECT_FLOAT_EQ(rect.bottom, row.rect.bottom) << row.zoom;
        EXPECT_EQ(control.scrollMode(), row.scrolls) << row.zoom;
    }

    int zoom = 0;
    PreviewControl empty(zoom);
    empty.resize(300, 200);
    EXPECT_EQ(empty.getFrameRect(), Preview::FrameRect {});
    EXPECT_FALSE(empty.scrollMode()) << "no picture: no scroll bars";
}

TEST(PreviewControlTest, ZoomedPicturesScrollAroundTheirCentre)
{
    int zoom = 200;
    PreviewControl control(zoom);
    control.setScrollBarSize(20);
    control.resize(420, 320);
    control.setPictureSize(400, 300); // 800 × 600 on screen
    Preview::FrameRect rect = control.getFrameRect();
    ASSERT_TRUE(control.scrollMode());
    EXPECT_EQ(control.horizontal().maximum, 800);
    // The 20 pixel bar comes off the 420 pixel area, which leaves 400 of the picture's 800 pixels
    // in view, about 200 to 600.
    EXPECT_EQ(control.horizontal().viewEnd - control.horizontal().viewStart, 400);
    EXPECT_NEAR(centreOf(control.horizontal()), 0.5, 0.01);
    EXPECT_FLOAT_EQ(rect.left, static_cast<float>(-control.horizontal().viewStart));
    EXPECT_FLOAT_EQ(rect.right - rect.left, 800);

    zoom = 400;
    // Called for its effect, not its result: it brings the ranges up to date with the changed
    // variable. Had the start stayed at 200 instead of the centre, centreOf would give 400.5 /
    // 1601, about 0.25.
    control.getFrameRect();
    EXPECT_EQ(control.horizontal().maximum, 1600);
    EXPECT_NEAR(centreOf(control.horizontal()), 0.5, 0.01);
    EXPECT_NEAR(centreOf(control.vertical()), 0.5, 0.01);

    // Both targets lie outside the range; with 400 pixels in view, the furthest start is 1200.
    control.scrollTo(100000, -50);
    EXPECT_EQ(control.horizontal().viewEnd, 1600) << "never past the range";
    EXPECT_EQ(control.vertical().viewStart, 0);
    control.resize(620, 420);
    EXPECT_EQ(control.horizontal().viewEnd - control.horizontal().viewStart, 600);

    zoom = 0;
    // A fitted picture has nothing to scroll, so the 20 pixels taken for the bar must return to
    // the view.
    control.getFrameRect();
    EXPECT_FALSE(control.scrollMode());
    EXPECT_EQ(control.videoWidth(), 620) << "the video view gets the whole area back";
}

// The scroll bars keep the view's middle through sizes that come and go (a pane dragged
// larger and back): the picture ends where it was, not a pixel further at every change.
TEST(PreviewControlTest, SizesThatComeAndGoLeaveThePictureWhereItWas)
{
    int zoom = 300;
    PreviewControl control(zoom);
    control.setScrollBarSize(20);
    control.resize(420, 320);
    control.setPictureSize(400, 300); // 1200 × 900 on screen
    const Preview::FrameRect first = control.getFrameRect();
    ASSERT_TRUE(control.scrollMode());
    EXPECT_NEAR((first.left + first.right) / 2, control.videoWidth() / 2.0f, 0.5f) << "zoomed in: the middle";
    EXPECT_NEAR((first.top + first.bottom) / 2, control.videoHeight() / 2.0f, 0.5f);

    // Moves off the middle, since a centred view could be restored by merely centring again.
    control.scrollTo(control.horizontal().viewStart + 137, control.vertical().viewStart + 59);
    const Preview::FrameRect before = control.getFrameRect();
    for (int i = 0; i < 10; ++i) {
        control.resize(520, 400);
        // Lays out the larger size too, so that each round makes two real changes; a pixel lost
        // per round would add up to ten.
        control.getFrameRect();
        control.resize(420, 320);
        control.getFrameRect();
    }
    const Preview::FrameRect after = control.getFrameRect();
    EXPECT_FLOAT_EQ(after.left, before.left);
    EXPECT_FLOAT_EQ(after.top, before.top);
}

TEST(PreviewControlTest, FitPercentAndZoomChoices)
{
    int zoom = 50;
    PreviewControl control(zoom);
    EXPECT_EQ(control.fitZoomPercent(), 100) << "no picture";
    control.resize(960, 720);
    control.setPictureSize(1920, 1080);
    // The tighter side decides: min(960 / 1920, 720 / 1080) is 0.5. The zoom of 50 plays no part,
    // as the 100 without a picture shows.
    EXPECT_EQ(control.fitZoomPercent(), 50);

    const auto choices = control.zoomMenuItems(L"0,25,50,100");
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices[0].text, L"WindowSize");
    EXPECT_EQ(choices[1].text, L"25%");
    // The check mark follows the current zoom, 50 here.
    EXPECT_TRUE(choices[2].checked);
    EXPECT_FALSE(choices[3].checked);
    EXPECT_TRUE(control.zoomMenuItems(L"").empty());
    // Negative and empty fields are skipped without an error, whereas text that is no number
    // throws, even after a valid field.
    EXPECT_EQ(control.zoomMenuItems(L"-5,,200").size(), 1u);
    EXPECT_THROW(control.zoomMenuItems(L"25,x"), std::exception);

    // The shipped list offers the fit size first.
    System::IniFile systemConf;
    systemConf.loadFile(System::toWide(VETREL2_DATA "/system.conf"));
    const auto shipped = control.zoomMenuItems(systemConf.getSection("Config").find("PreviewZoom").toString());
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(shipped.front().text, L"WindowSize");
}

} // namespace
