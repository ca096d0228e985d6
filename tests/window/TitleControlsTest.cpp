// Title controls on a docked pane of a real main window (offscreen): the header's close
// button hides its pane, added buttons stand left of it with the newest nearest, and
// the setting title bar shows its title in the bar while docked and in the window's
// caption while floating.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <memory>

#include "window/OffscreenWindow.h"
#include "window/PaintingPane.h"
#include "window/WindowFloating.h"
#include "window/WindowService.h"
#include "window/control/TitleHeaderControl.h"
#include "window/control/WindowTitleControl.h"

namespace {

// Builds a pane that owns both title controls and checks them against the real widgets instead of
// recorded draws. The controls register in the pane's layout area, so their rectangles come from
// the pane's layout. The docked test turns such a rectangle into a widget point and clicks there
// through Qt, while the floating test rebuilds the pane from a stored setting and reads the
// caption of the window it gets.
class HeaderPane : public TestSupport::PaintingPane {
public:
    explicit HeaderPane(Window::WindowService& service)
        : PaintingPane(service, L"Header", "Window.header", floatable)
    {
        header = std::make_unique<Control::TitleHeaderControl>(area, *this, L"Header", 22);
        title = std::make_unique<Component::WindowTitleControl>(area, *this, 24, L"Setting", nullptr, false);
        // The new offset counts only once updateLayout has run, so the two calls belong together.
        title->layoutY = 40;
        title->updateLayout();
    }
    std::unique_ptr<Control::TitleHeaderControl> header;
    std::unique_ptr<Component::WindowTitleControl> title;
};

class TitleControls : public TestSupport::OffscreenWindow<HeaderPane> {
public:
    // Gives the centre of a rectangle in the main window's client coordinates as a point of the
    // test widget. clientToScreen changes x and y in place, so they hold screen coordinates
    // afterwards.
    QPoint at(const Window::MouseRect& r)
    {
        int x = r.x + r.w / 2;
        int y = r.y + r.h / 2;
        service->mainWindow().clientToScreen(x, y);
        return widget().mapFromGlobal(QPoint(x, y));
    }
};

TEST_F(TitleControls, AddedButtonsStandLeftOfCloseAndCloseHidesThePane)
{
    Control::TitleHeaderControl& header = *pane->header;
    Control::IconButtonControl& first = header.addIconButton(&Control::Glyph::arrowUp);
    Control::IconButtonControl& second = header.addIconButton(&Control::Glyph::arrowDown);
    const int height = 24;
    // Read after both buttons were added, so all the rectangles compared below belong to the same
    // layout.
    int closeX = header.closeButton->fullRect.x;
    EXPECT_EQ(closeX, header.fullRect.x + header.fullRect.w - height);
    EXPECT_LT(first.fullRect.x, second.fullRect.x);
    EXPECT_EQ(second.fullRect.x + height, closeX) << "the newest stands next to the close button";
    EXPECT_EQ(pane->title->titleText->text, L"Setting") << "docked: the title shows in the bar";
    QTest::mouseClick(&widget(), Qt::LeftButton, {}, at(header.closeButton->visibleRect));
    EXPECT_TRUE(pane->isHidden());
}

TEST_F(TitleControls, OnAFloatingPaneTheCaptionShowsTheTitleAndTheHeaderHides)
{
    pane.reset();
    // The section is the name HeaderPane hands to its base, and the value is read while a pane is
    // built, so it must be written before the new one is made.
    store.getValue("Window.header", "floating").text = "1";
    pane = std::make_unique<HeaderPane>(*service);
    ASSERT_NE(pane->floatingWindow(), nullptr);
    auto& caption = *static_cast<QWidget*>(pane->floatingWindow()->surface().nativeHandle());
    EXPECT_FALSE(pane->header->visible) << "the floating window has its own caption";
    EXPECT_FALSE(pane->header->closeButton->visible);
    EXPECT_FALSE(pane->title->visible);
    pane->title->setTitle(L"Object 3");
    EXPECT_EQ(caption.windowTitle(), QStringLiteral("Object 3"));
    // setTitle left the title given at construction alone: updateTitle brings "Setting" back.
    pane->title->updateTitle();
    EXPECT_EQ(caption.windowTitle(), QStringLiteral("Setting"));
}

} // namespace
