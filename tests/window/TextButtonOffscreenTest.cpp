// Text buttons as high as a setting row (its list button among them), drawn in a real
// main window (offscreen) with the style's font: the ink of the text, descenders
// included, lies inside the button's frame.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "window/OffscreenWindow.h"
#include "window/PaintingPane.h"
#include "window/StyleBrushList.h"
#include "window/WindowService.h"
#include "window/control/TextButtonWheelControl.h"

namespace {

class OffscreenTextButton : public TestSupport::OffscreenWindow<TestSupport::PaintingPane> {
public:
    // The widget's rectangle of a box of the pane.
    QRect onWidget(int x, int y, int w, int h)
    {
        x += pane->rectangle.x;
        y += pane->rectangle.y;
        service->mainWindow().clientToScreen(x, y);
        return { widget().mapFromGlobal(QPoint(x, y)), QSize(w, h) };
    }

    std::pair<int, int> inkRows(int alignment, int height, const wchar_t* text);
};

// The rows, from the button's top, where the ink of the text (pixels near the text
// colour) shows inside the frame, left of the drop-down arrow; -1, -1 without ink.
std::pair<int, int> OffscreenTextButton::inkRows(int alignment, int height, const wchar_t* text)
{
    Control::TextButtonWheelControl button(pane->area, 20, 20, 160, height, alignment);
    button.text = text;
    pane->area.updateLayoutRect();
    button.procPaint();
    const QRect box = onWidget(20, 20, 160, height);
    const QImage shown = widget().grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shown.rect().contains(box));
    const QRgb ink = service->brushes().get(Window::StyleBrushList::Text).argb();
    const auto near = [](int a, int b) { return std::abs(a - b) < 0x40; };
    int top = -1, bottom = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left() + 2; x <= box.right() - 24; ++x) {
            const QRgb p = shown.pixel(x, y);
            if (near(qRed(p), qRed(ink)) && near(qGreen(p), qGreen(ink)) && near(qBlue(p), qBlue(ink))) {
                top = top < 0 ? y - box.top() : top;
                bottom = y - box.top();
                break;
            }
        }
    return { top, bottom };
}

TEST_F(OffscreenTextButton, RowHighButtonsShowTheDescenders)
{
    const int height = style.getSection("Layout").find("SettingItemHeight").toInt(18);
    // The list button of a setting row, a centred and an elided text.
    for (const int alignment : { 1, 0, 2 }) {
        SCOPED_TRACE(alignment);
        const auto [tallTop, tallBottom] = inkRows(alignment, height, L"クロス(4本)");
        const auto [plainTop, plainBottom] = inkRows(alignment, height, L"aceo");
        const auto [descendingTop, descendingBottom] = inkRows(alignment, height, L"gjpqy");
        ASSERT_GE(plainTop, 0) << "no text drawn";
        // The frame is two pixels thick: the tallest glyphs stay below its upper edge, and
        // the descenders reach well below the letters that have none before its lower edge
        // covers them.
        EXPECT_GE(tallTop, 2);
        EXPECT_GE(descendingBottom - plainBottom, 2)
            << "letters end on row " << plainBottom << ", descenders on row " << descendingBottom;
        EXPECT_LE(descendingBottom, height - 3);
    }
}

} // namespace
