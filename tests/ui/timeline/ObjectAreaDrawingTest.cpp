// The object area's rows drawn into a recording: narrow objects, names from the head of
// the view, hidden layers and the cursor; and the time ruler's labels and ticks.
#include <gtest/gtest.h>

#include "RecordingCanvas.h"
#include "TimelineFixture.h"
#include "ui/timeline/TimeGaugeControl.h"
#include "ui/timeline/TimelineBrush.h"

namespace {

using TimelineTest::Fixture;
using TimelineTest::RecordingCanvas;

// Object bodies of row 0 as "left-right" in pixels.
std::string bodies(const RecordingCanvas& canvas)
{
    // Only filled shapes whose top is at pixel 6 count as bodies of row 0. Positions are cut to
    // whole pixels and listed in drawing order.
    std::string out;
    for (const auto& shape : canvas.shapes)
        if ((shape.kind == "gradient" || shape.kind == "fill") && shape.y0 == 6)
            out += (out.empty() ? "" : " ") + std::to_string(int(shape.x0)) + "-" + std::to_string(int(shape.x1));
    return out;
}

TEST_F(Fixture, ZeroWidthObjectsTakeOnePixelAndPushTheNextOne)
{
    add(0, 0, 0); // no width at this zoom: drawn one pixel wide
    add(0, 1, 40); // would end on that pixel: not drawn
    add(0, 41, 150); // starts on that pixel: one pixel later
    add(0, 151, 160); // no width again
    // Zoom 10000 is one pixel a frame, so 100 is a hundredth of one. Frames 0 and 41 both fall on
    // pixel 0 and frame 151 on pixel 1. The third object would take 0-1 but is pushed to 1-2,
    // which in turn pushes the last one to 2-3.
    view->applyFrameZoom(100);
    RecordingCanvas canvas;
    area->drawLayer(canvas, 0);
    EXPECT_EQ(bodies(canvas), "0-1 1-2 2-3");
}

TEST_F(Fixture, NamesStartAtTheViewsEdgeOnlyWhenAsked)
{
    auto object = add(0, 0, 999);
    object->name = L"long object";
    // The object starts at frame 0, so its head is now 300 frames left of the view.
    view->setFrameRangeView(0, 300);
    RecordingCanvas canvas;
    area->drawLayer(canvas, 0);
    for (const auto& shape : canvas.shapes) {
        if (shape.kind == "text") {
            EXPECT_LT(shape.x0, 0) << "the name lies left of the view";
        }
    }
    view->displayObjectNameFromHead = 1;
    RecordingCanvas fromHead;
    area->drawLayer(fromHead, 0);
    // Without this flag a drawing with no text at all would pass the loop.
    bool found = false;
    for (const auto& shape : fromHead.shapes)
        if (shape.kind == "text") {
            found = true;
            EXPECT_EQ(shape.x0, 1);
            EXPECT_EQ(shape.text.substr(0, 4), L"long");
        }
    EXPECT_TRUE(found);
}

TEST_F(Fixture, HiddenLayerDrawsDisabledTextAndTheCursorLine)
{
    // The 100 is a section point inside the object; it is what the triangle checked below stands
    // for.
    auto object = add(1, 0, 299, { 100 });
    object->name = L"hidden";
    scene().getLayerSlot(1).layer->hide = 1;
    // At one pixel a frame and without scrolling, frame 50 is at x 50, where the cursor line is
    // looked for.
    scene().cursorFrame = 50;
    RecordingCanvas canvas;
    area->drawLayer(canvas, 1);
    uint32_t disabled = Component::TimelineBrush::first(*brushes, "TextDisable");
    bool sawText = false;
    bool sawCursor = false;
    bool sawMarker = false;
    for (const auto& shape : canvas.shapes) {
        if (shape.kind == "text") {
            sawText = true;
            EXPECT_EQ(shape.argb, disabled);
        }
        if (shape.kind == "line" && shape.x0 == 50
            && shape.argb == Component::TimelineBrush::first(*brushes, "FrameCursor"))
            sawCursor = true;
        if (shape.kind == "triangle")
            sawMarker = true;
    }
    EXPECT_TRUE(sawText);
    EXPECT_TRUE(sawCursor);
    EXPECT_TRUE(sawMarker) << "the section marker of the point";
}

TEST_F(Fixture, TipsGiveTheTimesOfTheObjectAndTheDraggedEdge)
{
    scene().videoRate = 30;
    scene().videoScale = 1;
    auto object = add(0, 45, 134);
    object->name = L"title";
    // At 30 frames a second the start, frame 45, is 1.50 s. Frames 45 to 134 are 90 frames, both
    // ends counted, which makes 3.00 s.
    EXPECT_EQ(area->tooltipText(*object), L"図形 : title\n00:00:01.50 ( 00:03.00 )");
    std::wstring tip;
    area->hooks.showTimeTip = [&tip](const std::wstring& text, int, int) {
        // Empty texts are passed over, so the last real tip is still there to compare.
        if (!text.empty())
            tip = text;
    };
    // The object's last frame is 134, so its end edge is at frame 135; one pixel less is still on
    // the object.
    area->mouseMove(x(135) - 1, y(0));
    area->leftPress(x(135) - 1, y(0));
    // Thirty frames to the right puts the end edge at 165, which is 5.50 s, and 165 - 45 = 120
    // frames is a length of 4.00 s.
    area->drag(x(165) - 1, y(0));
    EXPECT_EQ(tip, L"00:00:05.50 ( 00:04.00 )") << "the end edge after the drag, and the length to it";
    area->captureLost();
}

TEST(TimeRuler, LabelsAndTickSpacing)
{
    EXPECT_EQ(Component::TimeGaugeControl::formatLabel(45, 30, 1), L"00:00:01.50");
    // One frame is 1001 / 30000 s, about 0.0334, which shows as .03.
    EXPECT_EQ(Component::TimeGaugeControl::formatLabel(1, 30000, 1001), L"00:00:00.03");
    EXPECT_EQ(Component::TimeGaugeControl::formatLabel(30 * 3725, 30, 1), L"01:02:05.00");
    struct Case {
        double scale;
        int zoom;
        // With scale 1 the three results all put ticks ten pixels apart: 10 frames at one pixel
        // each, 1 frame at ten pixels, 5000 frames at 0.002 pixels. Scale 1.5 widens the 10 frames
        // to 15.
        int64_t frames;
    } cases[] = { { 1.0, 10000, 10 }, { 1.0, 100000, 1 }, { 1.0, 20, 5000 }, { 1.5, 10000, 15 } };
    for (const auto& c : cases)
        EXPECT_EQ(Component::TimeGaugeControl::framesPerTick(c.scale, c.zoom), c.frames) << c.zoom;
}

} // namespace
