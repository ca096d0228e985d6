// The section gauge: frame and pixel mapping, point hits near the ends, seeking, the
// time texts, and one mark for boundaries that share a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "foundation/StringHelper.h"
#include "support/TempFolder.h"
#include "window/ControlFixture.h"
#include "window/StyleBrushList.h"
#include "window/control/SettingHeaderGaugeControl.h"

namespace {

using Control::SettingHeaderGaugeControl;

class SectionGauge : public TestSupport::ControlFixture {
public:
    SectionGauge()
    {
        service->currentScene()->lastFrame = 100000;
        // 36 high: margins 9 (side) and 8 (top), marks 7; the bar is 200 - 18 = 182 wide.
        gauge.procMove();
    }
    void show(int start, int end, std::vector<int> points)
    {
        object = std::make_shared<Edit::Object>();
        object->start = start;
        object->end = end;
        object->middlePoints = std::move(points);
        object->layer = 0;
        gauge.object = object;
        gauge.firstFrame = start;
        gauge.frameCount = end - start + 1;
        gauge.currentFrame = start;
        gauge.updateBar();
    }

    TestSupport::TempFolder folder;
    Undo::UndoService undo { nullptr };
    std::unique_ptr<Edit::EditService> service = std::make_unique<Edit::EditService>(nullptr, &undo, nullptr,
        Edit::EditService::Folders { System::toWide(folder.file("appdata")), System::toWide(folder.file("backup")) });
    Edit::EditCommand commands { *service };
    SettingHeaderGaugeControl gauge { area, 0, 0, 200, 36, *service, commands, {} };
    std::shared_ptr<Edit::Object> object;
};

TEST_F(SectionGauge, FramesAndPixels)
{
    EXPECT_EQ(gauge.sideMargin, 9);
    EXPECT_EQ(gauge.barWidth, 182);
    show(100, 281, {}); // 182 frames on 182 pixels
    int x = -1;
    EXPECT_TRUE(gauge.xOfFrame(100, x));
    EXPECT_EQ(x, 0);
    EXPECT_TRUE(gauge.xOfFrame(281, x));
    EXPECT_EQ(x, 181);
    EXPECT_FALSE(gauge.xOfFrame(282, x));
    EXPECT_EQ(gauge.frameAtPointer(9), 100);
    EXPECT_EQ(gauge.frameAtPointer(9 + 181), 281);
    show(100, 100, {}); // one frame: every pointer is its first frame
    EXPECT_EQ(gauge.frameAtPointer(150), 100);
    EXPECT_TRUE(gauge.xOfFrame(100, x));
    EXPECT_EQ(x, 0);
}

TEST_F(SectionGauge, PointsAreHitWithinEightPixelsAndClicksSeek)
{
    show(0, 181, { 91 });
    EXPECT_EQ(gauge.hitTestPoint(9 + 91 + 7), 1);
    EXPECT_EQ(gauge.hitTestPoint(9 + 91 + 9), -1);
    EXPECT_EQ(gauge.hitTestPoint(9 + 181 + 4), 2) << "the end point, one past the last frame";
    // A click on the end point goes to the last frame, not one beyond.
    send(Kind::mouseMove, 9 + 181 + 4, 10);
    send(Kind::leftDown, 9 + 181 + 4, 10);
    send(Kind::leftUp, 9 + 181 + 4, 10);
    EXPECT_EQ(service->currentScene()->cursorFrame, 181);
    // A press elsewhere seeks to the pointer, and dragging follows it.
    send(Kind::mouseMove, 9 + 40, 10);
    send(Kind::leftDown, 9 + 40, 10);
    EXPECT_EQ(service->currentScene()->cursorFrame, 40);
    send(Kind::mouseMove, 9 + 60, 10);
    send(Kind::leftUp, 9 + 60, 10);
    EXPECT_EQ(service->currentScene()->cursorFrame, 60);
}

TEST_F(SectionGauge, BoundariesOnOnePixelDrawOneMark)
{
    show(0, 9999, { 5000, 5001, 9000 });
    target.draws.clear();
    gauge.procPaint();
    size_t dots = std::count_if(target.draws.begin(), target.draws.end(),
        [](const TestSupport::DrawRecord& d) { return d.kind == TestSupport::DrawRecord::ellipse; });
    EXPECT_EQ(dots, 2u);
}

TEST_F(SectionGauge, TimesAndEmptyGauge)
{
    EXPECT_EQ(SettingHeaderGaugeControl::formatTime(6000.5), L"100:00.50") << "more than two minute digits";
    EXPECT_EQ(SettingHeaderGaugeControl::formatTime(-1.25), L"-00:01.25");
    target.draws.clear();
    gauge.procPaint();
    EXPECT_EQ(target.texts(), std::vector<std::wstring> { L"--:--.-- / --:--.--" });
}

} // namespace
