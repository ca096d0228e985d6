// A widget made elsewhere docked as a pane (offscreen): it sits over the pane's place in
// the main window, hides and shows with the pane, follows it into a floating window and
// back, and outlives every rebuild of the pane that hosts it.
#include <gtest/gtest.h>

#include "RunLoop.h"

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "window/WidgetPane.h"
#include "window/WindowFloating.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/WidgetHostControl.h"

namespace {

using Window::WidgetPane;
using Window::WindowClient;

using WindowTest::runLoopUntilIdle;

class WidgetPanes : public testing::Test {
protected:
    WidgetPanes()
    {
        style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
        Window::WindowMouseService::instance().reset();
        store.getValue("Window", "w").text = "800";
        store.getValue("Window", "h").text = "600";
        Window::WindowService::Hooks hooks;
        hooks.shortcutKey = [this](int key) {
            keys.push_back(key & 0xff);
            return true;
        };
        service = std::make_unique<Window::WindowService>(store, style, hooks);
        hosted = new QWidget;
        hosted->setFocusPolicy(Qt::StrongFocus);
    }
    ~WidgetPanes() override
    {
        pane.reset();
        service.reset();
        delete hosted.data();
    }
    // Built the way the program builds it: rebuilt through recreate when it docks or floats.
    void build()
    {
        pane.reset();
        pane = std::make_unique<WidgetPane>(*service, L"Hosted", "Window.hosted",
            WindowClient::Placement { 0, 0, 1, 1, 4, true }, WindowClient::floatable, hosted.data());
        pane->recreate = [this] {
            build();
            ++rebuilt;
            return true;
        };
    }
    QWidget* mainWidget() { return static_cast<QWidget*>(service->mainWindow().nativeHandle()); }
    // The hosted widget's rectangle in the client coordinates of the surface it is in.
    QRect placeIn(Platform::Gui::Surface& surface)
    {
        int x = 0;
        int y = 0;
        surface.clientToScreen(x, y);
        const QPoint origin = hosted->parentWidget()->mapFromGlobal(QPoint(x, y));
        return hosted->geometry().translated(-origin);
    }

    System::IniFile store;
    System::IniFile style;
    std::unique_ptr<Window::WindowService> service;
    std::unique_ptr<WidgetPane> pane;
    QPointer<QWidget> hosted;
    int rebuilt = 0;
    std::vector<int> keys; // the keys that reached the shortcut table
};

TEST_F(WidgetPanes, TheWidgetCoversThePaneAndHidesWithIt)
{
    build();
    service->updateLayout();
    ASSERT_EQ(hosted->parentWidget(), mainWidget());
    EXPECT_FALSE(hosted->isHidden());
    const Window::MouseRect& r = pane->rectangle;
    ASSERT_GT(r.w, 0);
    ASSERT_GT(r.h, 0);
    EXPECT_EQ(placeIn(service->mainWindow()), QRect(r.x, r.y, r.w, r.h));

    pane->toggleVisible();
    EXPECT_TRUE(pane->isHidden());
    EXPECT_TRUE(hosted->isHidden());
    pane->toggleVisible();
    EXPECT_FALSE(hosted->isHidden());
    EXPECT_EQ(placeIn(service->mainWindow()), QRect(r.x, r.y, r.w, r.h));
}

TEST_F(WidgetPanes, TheWidgetFollowsThePaneOutAndBackAndOutlivesEachRebuild)
{
    build();
    service->updateLayout();
    ASSERT_TRUE(pane->setFloating(true));
    runLoopUntilIdle(*service);
    ASSERT_EQ(rebuilt, 1);
    ASSERT_FALSE(hosted.isNull()) << "destroying the docked pane left the widget alone";
    ASSERT_NE(pane->floatingWindow(), nullptr);
    Platform::Gui::Surface& floating = pane->floatingWindow()->surface();
    EXPECT_EQ(hosted->parentWidget(), static_cast<QWidget*>(floating.nativeHandle()));
    int w = 0;
    int h = 0;
    floating.clientSize(w, h);
    EXPECT_EQ(placeIn(floating), QRect(0, 0, w, h));

    ASSERT_TRUE(pane->setFloating(false));
    runLoopUntilIdle(*service);
    ASSERT_EQ(rebuilt, 2);
    ASSERT_FALSE(hosted.isNull()) << "destroying the floating window left the widget alone";
    EXPECT_EQ(hosted->parentWidget(), mainWidget());

    pane.reset();
    ASSERT_FALSE(hosted.isNull());
    EXPECT_EQ(hosted->parentWidget(), nullptr);
    EXPECT_TRUE(hosted->isHidden());
}

} // namespace

namespace {

// The shortcut table's keys (Tab among them) pressed while the hosted widget has the focus
// reach the table, never moving the focus instead.
TEST_F(WidgetPanes, KeysTheWidgetLeavesReachTheShortcutTable)
{
    build();
    service->updateLayout();
    const struct {
        Qt::Key key;
        int code;
    } cases[] = { { Qt::Key_Tab, 0x09 }, { Qt::Key_Space, 0x20 }, { Qt::Key_D, 0x44 } };
    for (const auto& entry : cases) {
        keys.clear();
        QTest::keyClick(hosted.data(), entry.key);
        EXPECT_EQ(keys, std::vector<int> { entry.code }) << entry.code;
    }
}

} // namespace

namespace {

// A drawn control that counts its paints.
class Strip : public Window::WindowControl {
public:
    using WindowControl::WindowControl;
    void procPaint() override { ++paints; }
    int paints = 0;
};

// Drawn parts beside the widget: the strip sits under it and the widget keeps the rest of
// the pane; the pane paints the strip, and setting the parts anew replaces them.
TEST_F(WidgetPanes, AStripOfDrawnPartsSitsUnderTheWidget)
{
    build();
    Strip* strip = nullptr;
    auto parts = [&](Window::LayoutVector& area) {
        WidgetPane::Parts made;
        auto control = std::make_unique<Strip>(area, 0, -30, 0, 30);
        strip = control.get();
        made.push_back(std::move(control));
        return made;
    };
    pane->setDrawnParts(0, 30, parts);
    service->updateLayout();
    const Window::MouseRect& r = pane->rectangle;
    ASSERT_GT(r.h, 30);
    EXPECT_EQ(placeIn(service->mainWindow()), QRect(r.x, r.y, r.w, r.h - 30));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->fullRect, (Window::MouseRect { r.x, r.y + r.h - 30, r.w, 30 }));
    const int before = strip->paints;
    pane->procPaint();
    EXPECT_GT(strip->paints, before);

    pane->setDrawnParts(0, 0, {});
    service->updateLayout();
    EXPECT_EQ(placeIn(service->mainWindow()), QRect(r.x, r.y, r.w, r.h)) << "without parts the widget takes the pane";
}

} // namespace
