// Panes on the offscreen platform: placement from the ini, hiding, floating and docking
// again (rebuilt from the loop, never inside the handler that asked), and a separator
// dragged with the mouse.
#include <gtest/gtest.h>

#include "RunLoop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "window/DropRecord.h"
#include "window/PopupMenu.h"
#include "window/PopupMenuProbe.h"
#include "window/StyleBrushList.h"
#include "window/WindowClient.h"
#include "window/WindowDisabler.h"
#include "window/WindowFloating.h"
#include "window/WindowGroupTab.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace {

using Window::WindowClient;

// A pane held the way the program holds its panes: one owning pointer per pane.
class TestPane : public WindowClient {
public:
    // The holder is the same pointer the new pane is about to be assigned to, so the constructor
    // only binds the reference and does not read through it. Title and section are passed as raw
    // pointers and used again on a rebuild, so they must outlive the pane; the tests pass string
    // literals.
    TestPane(Window::WindowService& service, const wchar_t* paneTitle, const char* section, Placement placement,
        std::unique_ptr<TestPane>& holder)
        : WindowClient(service, paneTitle, section, placement, floatable)
        , holder_(holder)
        , placement_(placement)
        , section_(section)
    {
    }
    // Replaces the pane by a new one with the same arguments. Everything needed for the new pane
    // is copied to locals first, because the reset destroys this object; after it only locals and
    // static members may be touched.
    bool recreateInstance() override
    {
        Window::WindowService& service = *windowService;
        // This names the owning pointer outside the pane, not a member, so it stays valid once the
        // pane is destroyed.
        auto& holder = holder_;
        const wchar_t* paneTitle = title;
        const char* section = section_;
        Placement placement = placement_;
        holder.reset(); // this pane is gone from here on
        // Resetting before this line means the old pane is destroyed before its successor is
        // constructed. With the assignment alone, two panes would exist for the same section until
        // the assignment finished.
        holder = std::make_unique<TestPane>(service, paneTitle, section, placement, holder);
        holder->setVisible(true);
        ++recreated;
        return true;
    }
    bool procDropOver(int, int, Window::DropRecord&) override { return true; }
    bool procDrop(int, int, Window::DropRecord& drop) override
    {
        // Assigned, not appended: only the files of the latest drop are kept.
        dropped = drop.files;
        return true;
    }
    void procDropLeave() override { ++dropsLeft; }
    std::vector<std::wstring> dropped;
    int dropsLeft = 0;

    // Asks for floating in the middle of a mouse handler, the case in which an immediate rebuild
    // would destroy the object whose method is still running. The holder is compared with this
    // afterwards to show that the same pane still owns the place.
    void procLButtonDown(int, int) override
    {
        if (floatOnPress)
            setFloating(true);
        // Still this pane: the rebuild waits for the loop.
        aliveAfterRequest = holder_.get() == this;
    }
    // Static because recreateInstance replaces the object: a count kept in the pane would be lost
    // with it. Statics also outlive a test, so the fixture sets this one and floatOnPress back.
    static inline int recreated = 0;
    static inline bool floatOnPress = false;
    static inline bool aliveAfterRequest = false;

private:
    // Refers to the owner's pointer, which has to outlive the pane and stay at the same address,
    // since a rebuild stores the new pane through it.
    std::unique_ptr<TestPane>& holder_;
    Placement placement_;
    const char* section_;
};

using WindowTest::runLoopUntilIdle;

// Holds the service with a left and a centre pane. Construction stops before the panes exist, so
// that a test can write ini values such as "hide" or "floating" into the store and then call
// makePanes.
class Panes : public testing::Test {
protected:
    Panes()
    {
        style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
        // The mouse service is one instance for the whole process, so what an earlier test left in
        // it has to be cleared before a new window is built.
        Window::WindowMouseService::instance().reset();
        // The size has to be in the store before the service is constructed from it; the pixel
        // values expected in the tests rest on an 800 x 600 client.
        store.getValue("Window", "w").text = "800";
        store.getValue("Window", "h").text = "600";
        service = std::make_unique<Window::WindowService>(store, style);
        TestPane::recreated = 0;
        TestPane::floatOnPress = false;
    }
    // The panes go before the service, because each of them works through a pointer to it.
    ~Panes() override
    {
        left.reset();
        centre.reset();
        service.reset();
    }
    // The first four placement numbers are left, top, right and bottom as fractions of the whole
    // area, followed by the area's number: left spans 0 to 0.25 in area 0, centre 0.25 to 1 in
    // area 4. The closing updateLayout gives the panes the rectangles that the tests read.
    void makePanes()
    {
        left = std::make_unique<TestPane>(
            *service, L"Left", "Window.left", WindowClient::Placement { 0, 0, 0.25f, 1, 0, true }, left);
        centre = std::make_unique<TestPane>(
            *service, L"Centre", "Window.centre", WindowClient::Placement { 0.25f, 0, 1, 1, 4, true }, centre);
        service->updateLayout();
    }
    // On this platform the native handle is the QWidget itself, which lets QTest and sendEvent
    // drive the real window.
    QWidget& widget(Platform::Gui::Surface& surface) { return *static_cast<QWidget*>(surface.nativeHandle()); }

    System::IniFile store;
    System::IniFile style;
    std::unique_ptr<Window::WindowService> service;
    std::unique_ptr<TestPane> left;
    std::unique_ptr<TestPane> centre;
};

TEST_F(Panes, DefaultPlacementThenTheIniAndHiddenPanesLeaveTheWindow)
{
    // Written before makePanes, so the centre pane is already hidden when the first layout runs.
    store.getValue("Window.centre", "hide").text = "1";
    makePanes();
    // 800 x 600 client: area 803 x 581.
    EXPECT_TRUE(centre->isHidden());
    EXPECT_EQ(left->rectangle.x, 1);
    // With x at 1 the pane covers 1 to 799. The 5 pixels taken off equal the gap that lies between
    // two neighbouring panes.
    EXPECT_EQ(left->rectangle.w, 803 - 5) << "the only visible pane takes the whole area";
    EXPECT_EQ(centre->rectangle.x, WindowClient::hiddenPosition);
    // Hides the last visible pane. Its width becomes 0, and a point that lay inside it is now
    // answered by the service itself.
    left->toggleVisible();
    EXPECT_EQ(left->rectangle.w, 0);
    EXPECT_EQ(Window::WindowMouseService::instance().findMouse(&service->mainWindow(), 10, 10), service.get());
    Window::WindowMouseService::instance().releaseGuard();
    // The ini is read only after the pane is destroyed, so the hidden state must have reached the
    // store by then and must not depend on a living pane.
    left.reset();
    EXPECT_EQ(store.getSection("Window.left").find("hide").text, "1");
}

TEST_F(Panes, FloatingAndDockingAgainIsDoneFromTheLoopAfterTheHandler)
{
    makePanes();
    // A copy, since the pane that owns this rectangle is destroyed by the rebuild further down.
    Window::MouseRect before = left->rectangle;
    TestPane::floatOnPress = true;
    // Kept only for comparing addresses while the pane is still the same one. After the loop has
    // run it points to a destroyed object.
    TestPane* old = left.get();
    // Below the menu bar, inside the left pane.
    QTest::mouseClick(&widget(service->mainWindow()), Qt::LeftButton, {}, QPoint(20, 60));
    EXPECT_TRUE(TestPane::aliveAfterRequest);
    EXPECT_EQ(left.get(), old) << "not rebuilt inside its own handler";
    EXPECT_EQ(TestPane::recreated, 0);
    // The request made by the press is carried out here: recreateInstance runs once, and left then
    // owns another object, so everything below reads through left again.
    runLoopUntilIdle(*service);
    EXPECT_EQ(TestPane::recreated, 1);
    ASSERT_TRUE(left->isFloating());
    ASSERT_NE(left->floatingWindow(), nullptr);
    Platform::Gui::Surface& floating = left->floatingWindow()->surface();
    EXPECT_TRUE(floating.isVisible());
    int w = 0;
    int h = 0;
    floating.clientSize(w, h);
    // The floating window's client area takes over the size the pane had while docked.
    EXPECT_EQ(w, before.w);
    EXPECT_EQ(h, before.h);
    // A floating pane drops out of the docked list, so only the centre is laid out and it starts
    // at x 1.
    EXPECT_EQ(service->dockedClients().size(), 1u);
    EXPECT_EQ(centre->rectangle.x, 1) << "the centre takes the whole area";

    // Closing the floating window only hides the pane.
    floating.close();
    EXPECT_TRUE(left->isHidden());
    left->toggleVisible();
    EXPECT_TRUE(left->floatingWindow()->surface().isVisible());

    EXPECT_TRUE(left->setFloating(false));
    // Docking also rebuilds the pane, which brings the count to 2. The floating reference belongs
    // to the previous instance and is not used past this point.
    runLoopUntilIdle(*service);
    EXPECT_EQ(TestPane::recreated, 2);
    EXPECT_FALSE(left->isFloating());
    EXPECT_EQ(left->floatingWindow(), nullptr);
    EXPECT_EQ(service->dockedClients().size(), 2u);
    EXPECT_EQ(left->rectangle.x, 1) << "docked again at its place in the left area";
    EXPECT_GT(centre->rectangle.x, left->rectangle.x + left->rectangle.w);
}

TEST_F(Panes, DraggingTheSeparatorWithTheMouseMovesBothPanes)
{
    makePanes();
    QWidget& main = widget(service->mainWindow());
    // The gap is 5 pixels wide and starts at x + w, so adding 2 hits its middle pixel, with two
    // pixels of the gap on either side.
    int separatorX = left->rectangle.x + left->rectangle.w + 2;
    int before = left->rectangle.w;
    // The pointer is put on the separator before the press, as with a real mouse; the drag then
    // goes 60 pixels to the right.
    QTest::mouseMove(&main, QPoint(separatorX, 100));
    QTest::mousePress(&main, Qt::LeftButton, {}, QPoint(separatorX, 100));
    QTest::mouseMove(&main, QPoint(separatorX + 60, 100));
    QTest::mouseRelease(&main, Qt::LeftButton, {}, QPoint(separatorX + 60, 100));
    // Edges are kept as fractions of the area, so a drag of 60 pixels may come back one pixel off
    // after rounding.
    EXPECT_NEAR(left->rectangle.w, before + 60, 1);
    EXPECT_EQ(centre->rectangle.x, left->rectangle.x + left->rectangle.w + 5);
    EXPECT_EQ(Window::WindowMouseService::instance().captureMouse(), nullptr);
}

TEST_F(Panes, GroupedPanesShareOnePlaceAndTheirTabsKeepAStableOrder)
{
    makePanes();
    // The pane receives a reference to the very variable being initialised, which works because
    // the constructor only binds it. This pane shares area 4 with the centre and covers its right
    // part, from 0.5 to 1.
    std::unique_ptr<TestPane> third = std::make_unique<TestPane>(
        *service, L"Third", "Window.third", WindowClient::Placement { 0.5f, 0, 1, 1, 4, true }, third);
    service->updateLayout();
    service->setGroup(*centre, true);
    service->setGroup(*third, true);
    EXPECT_TRUE(centre->isHidden()) << "the newly grouped pane takes the shown member's place";
    EXPECT_FALSE(third->isHidden());
    // Equal group values keep the docked order.
    centre->groupSetting = 5;
    third->groupSetting = 5;
    auto tabs = Window::WindowGroupTab::collectTabs(*service, *third);
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0], centre.get());
    EXPECT_EQ(tabs[1], third.get());
    EXPECT_EQ(int(centre->groupSetting), 1);
    EXPECT_EQ(int(third->groupSetting), 2);

    // Taking third out leaves centre alone in the group. A single member has nobody to share the
    // place with, so it must become visible again.
    service->setGroup(*third, false);
    EXPECT_FALSE(third->isHidden());
    EXPECT_FALSE(centre->isHidden()) << "the group's only member left is shown";
    third.reset();
}

// Keeps what a strip draws, in window coordinates.
class RecordingPainter : public Window::Painter {
public:
    struct Fill {
        Window::MouseRect rect;
        uint32_t argb;
    };
    struct Text {
        Window::MouseRect box;
        std::wstring text;
        uint32_t argb;
    };
    void fillRect(int x, int y, int w, int h, uint32_t argb) override { fills.push_back({ { x, y, w, h }, argb }); }
    void drawText(
        int x, int y, int w, int h, const std::wstring& text, uint32_t argb, const Window::TextFormat&) override
    {
        texts.push_back({ { x, y, w, h }, text, argb });
    }
    // Seven pixels per character and a fixed height of 14 make the text boxes independent of
    // installed fonts: "Centre" is 42 wide and "Third" 35.
    void measureText(const std::wstring& text, const Window::TextFormat&, int& width, int& height) override
    {
        width = int(text.size()) * 7;
        height = 14;
    }
    std::vector<Fill> fills;
    std::vector<Text> texts;
};

class GroupedPanes : public Panes {
protected:
    // The order of the two calls matters: the pane grouped last takes the place, so tests start
    // with third shown, centre hidden, and centre's tab to the left of third's.
    void makeGroup()
    {
        makePanes();
        third = std::make_unique<TestPane>(
            *service, L"Third", "Window.third", WindowClient::Placement { 0.5f, 0, 1, 1, 4, true }, third);
        service->updateLayout();
        service->setGroup(*centre, true);
        service->setGroup(*third, true);
    }
    // Runs before the base destructor, so third is gone before the service is reset.
    ~GroupedPanes() override { third.reset(); }
    // The pane must be the shown member of its group, since a hidden one has no strip. Fetch the
    // strip again after a switch, because it then belongs to another pane.
    Window::WindowGroupTab::Control& strip(WindowClient& pane)
    {
        EXPECT_NE(pane.groupTab(), nullptr);
        return *pane.groupTab()->control;
    }
    // Feeds one input record to the main window, as the message shim makes it.
    void send(Platform::Gui::InputRecord::Kind kind, int x, int y)
    {
        Platform::Gui::InputRecord record;
        record.kind = kind;
        record.x = x;
        record.y = y;
        // Each record is stamped 1000 later than the one before it, starting at 1000, so no two of
        // them share a time.
        record.tick = tick += 1000;
        // Goes straight to the service without a Qt event. Coordinates are those of visibleRect
        // and need no menu bar offset.
        service->filterInput(&service->mainWindow(), record);
    }
    uint64_t tick = 0;
    std::unique_ptr<TestPane> third;
};

TEST_F(GroupedPanes, TheStripSitsAboveTheShownMemberAndDrawsOneTabPerMember)
{
    makeGroup();
    EXPECT_EQ(centre->groupTab(), nullptr) << "a hidden member has no strip";
    const Window::MouseRect tabs = strip(*third).visibleRect;
    const Window::MouseRect pane = third->rectangle;
    EXPECT_EQ(tabs.h, 20);
    EXPECT_EQ(tabs.y + tabs.h, pane.y) << "the pane starts right below its strip";
    EXPECT_EQ(tabs.x, pane.x);
    EXPECT_EQ(tabs.w, pane.w);
    EXPECT_EQ(third->groupTabHeight(), 20);

    RecordingPainter painter;
    strip(*third).paint(painter);
    Window::StyleBrushList& brushes = service->brushes();
    ASSERT_EQ(painter.texts.size(), 2u);
    // Tab order, the shown member's title in the plain text colour, its tab highlighted.
    const struct {
        std::wstring title;
        int tab;
        int brush;
    } cases[]
        = { { L"Centre", 0, Window::StyleBrushList::TextDisable }, { L"Third", 1, Window::StyleBrushList::Text } };
    for (const auto& expected : cases) {
        const auto& text = painter.texts[size_t(expected.tab)];
        // Each edge is multiplied before it is halved, so an odd width loses no pixel: with a
        // width of 597 the tabs run from 0 to 298 and from 298 to 597, the second being one pixel
        // wider.
        int left = tabs.x + expected.tab * tabs.w / 2;
        int right = tabs.x + (expected.tab + 1) * tabs.w / 2;
        EXPECT_EQ(text.text, expected.title);
        EXPECT_EQ(text.argb, brushes.get(expected.brush).argb()) << text.text;
        EXPECT_EQ(text.box.x, left + (right - left - text.box.w) / 2) << "centred in its tab";
        // A strip 20 high with text 14 high leaves 6 pixels, 3 of them above the text.
        EXPECT_EQ(text.box.y, tabs.y + 3);
    }
    const uint32_t select = brushes.get(Window::StyleBrushList::GroupingSelect).argb();
    auto selected = std::find_if(
        painter.fills.begin(), painter.fills.end(), [select](const auto& fill) { return fill.argb == select; });
    ASSERT_NE(selected, painter.fills.end());
    // Third is the shown member and holds the second tab, so the highlight starts at half the
    // width and reaches the strip's right end.
    EXPECT_EQ(selected->rect.x, tabs.x + tabs.w / 2);
    EXPECT_EQ(selected->rect.w, tabs.x + tabs.w - selected->rect.x);
    EXPECT_EQ(selected->rect.h, 20);
}

TEST_F(GroupedPanes, ClickingATabShowsItsPaneAndDraggingTheShownTabMovesIt)
{
    using Kind = Platform::Gui::InputRecord::Kind;
    makeGroup();
    Window::MouseRect tabs = strip(*third).visibleRect;
    // A quarter and three quarters of the width are the middles of the two tabs.
    int firstTab = tabs.x + tabs.w / 4;
    int secondTab = tabs.x + tabs.w * 3 / 4;
    int row = tabs.y + tabs.h / 2;
    // The move comes first because it sets the hovered tab.
    send(Kind::mouseMove, firstTab, row);
    EXPECT_EQ(strip(*third).hovered, centre.get());
    send(Kind::leftDown, firstTab, row);
    send(Kind::leftUp, firstTab, row);
    // The loop runs before the checks, as a pane switch may be finished only there.
    runLoopUntilIdle(*service);
    EXPECT_FALSE(centre->isHidden()) << "the clicked tab's pane is shown";
    EXPECT_TRUE(third->isHidden());
    EXPECT_EQ(third->groupTab(), nullptr);
    ASSERT_NE(centre->groupTab(), nullptr);
    EXPECT_EQ(centre->rectangle.y, strip(*centre).visibleRect.y + 20);

    // The shown member's tab, dragged across the strip, moves after the other one.
    auto& mouse = Window::WindowMouseService::instance();
    // The strip now belongs to centre and is not the one that saw the earlier moves, so the
    // pointer has to move over it before the press.
    send(Kind::mouseMove, firstTab + 1, row);
    send(Kind::leftDown, firstTab + 1, row);
    // Pressing the shown pane's own tab starts a drag at once, before any movement. The press on
    // the hidden pane's tab above led to a switch instead.
    EXPECT_TRUE(strip(*centre).isDragging());
    send(Kind::mouseMove, secondTab, row);
    EXPECT_EQ(int(centre->groupSetting), 2);
    EXPECT_EQ(int(third->groupSetting), 1);
    ASSERT_EQ(strip(*centre).tabs.size(), 2u);
    EXPECT_EQ(strip(*centre).tabs[0], third.get());
    send(Kind::leftUp, secondTab, row);
    EXPECT_EQ(mouse.captureMouse(), nullptr);
    EXPECT_FALSE(mouse.isDragging());
    EXPECT_FALSE(centre->isHidden()) << "a drag never switches the shown pane";
    // Collecting the tabs afresh gives the dragged order too, so it is held in the panes' group
    // values and not just in the strip's list.
    EXPECT_EQ(Window::WindowGroupTab::collectTabs(*service, *centre)[0], third.get());

    // Leaving the strip forgets the hovered tab.
    send(Kind::leave, 0, 0);
    EXPECT_EQ(strip(*centre).hovered, nullptr);
}

TEST_F(GroupedPanes, TheStripMenuOffersTheTabsPaneItsAreasAndWindowCommands)
{
    makeGroup();
    Window::MouseRect tabs = strip(*third).visibleRect;
    QStringList texts;
    // Queued before the menu is opened, because the popup runs its own event loop inside send and
    // the lines after it wait until the menu closes. The timer fires in that inner loop, reads the
    // labels and picks an item, which ends it.
    QTimer::singleShot(0, [&texts] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        for (QAction* action : popup->actions())
            texts << action->text();
        // The first item: the left area, for the pane of the tab under the pointer.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    // Moves over centre's tab first. Centre is the hidden member, so the check on its area shows
    // that the command went to the tab's pane and not to the shown one.
    send(Platform::Gui::InputRecord::Kind::mouseMove, tabs.x + tabs.w / 4, tabs.y + 2);
    send(Platform::Gui::InputRecord::Kind::contextMenu, tabs.x + tabs.w / 4, tabs.y + 2);
    EXPECT_EQ(texts,
        QStringList({ "左側エリア", "右側エリア", "上側エリア", "下側エリア", "中央エリア", "ウィンドウの移動",
            "ウィンドウを分離", "ウィンドウのグループ化" }));
    EXPECT_EQ(centre->dock.area, 0) << "the command is the hovered tab's pane's";
    EXPECT_EQ(third->dock.area, 4);
}

TEST_F(GroupedPanes, AClickOnATabInTheWindowSwitchesThePane)
{
    makeGroup();
    QWidget& main = widget(service->mainWindow());
    // Client coordinates start below the menu bar.
    int sx = 0;
    int sy = 0;
    service->mainWindow().clientToScreen(sx, sy);
    // Maps the client origin to the screen and back into the widget, which gives the menu bar's
    // offset. QTest expects widget coordinates, while visibleRect is in client coordinates.
    QPoint origin = main.mapFromGlobal(QPoint(sx, sy));
    Window::MouseRect tabs = strip(*third).visibleRect;
    QPoint firstTab = origin + QPoint(tabs.x + tabs.w / 4, tabs.y + tabs.h / 2);
    QTest::mouseMove(&main, firstTab);
    QTest::mouseClick(&main, Qt::LeftButton, {}, firstTab);
    runLoopUntilIdle(*service);
    EXPECT_FALSE(centre->isHidden());
    EXPECT_TRUE(third->isHidden());
}

TEST_F(Panes, TheDisablerTurnsEveryWindowOffAroundAModalLoopAndBack)
{
    // Set before the panes are built, so left starts out floating without a rebuild.
    store.getValue("Window.left", "floating").text = "1";
    makePanes();
    ASSERT_NE(left->floatingWindow(), nullptr);
    Platform::Gui::Surface& floating = left->floatingWindow()->surface();
    floating.setEnabled(false); // already off: stays off
    int stopped = 0;
    {
        // The callback has already run once when the constructor returns. The scope's end restores
        // the windows, each to the state it had before: the main window on, the floating one still
        // off.
        Window::WindowDisabler disabler(*service, [&stopped] { ++stopped; });
        EXPECT_EQ(stopped, 1);
        EXPECT_FALSE(service->mainWindow().isEnabled());
    }
    EXPECT_TRUE(service->mainWindow().isEnabled());
    EXPECT_FALSE(floating.isEnabled());
    // The full list keeps the floating pane, unlike dockedClients, and follows the order of
    // creation.
    EXPECT_EQ(service->clients(), (std::vector<WindowClient*> { left.get(), centre.get() }));
}

TEST_F(Panes, TheWindowMenuMovesAPaneAmongThoseOfItsArea)
{
    makePanes();
    std::unique_ptr<TestPane> middle = std::make_unique<TestPane>(
        *service, L"Middle", "Window.middle", WindowClient::Placement { 0, 0.3f, 0.25f, 0.6f, 0, true }, middle);
    std::unique_ptr<TestPane> lower = std::make_unique<TestPane>(
        *service, L"Lower", "Window.lower", WindowClient::Placement { 0, 0.6f, 0.25f, 1, 0, true }, lower);
    // Left was made with the full height. Cutting it at 0.3 stacks the three panes of area 0
    // without overlap: 0 to 0.3, 0.3 to 0.6 and 0.6 to 1.
    left->dock.edges[3] = 0.3f;
    service->updateLayout();
    auto topOf = [](const TestPane& p) { return p.dock.edges[1]; };
    ASSERT_LT(topOf(*left), topOf(*middle));
    ASSERT_LT(topOf(*middle), topOf(*lower));

    // The first pane's menu greys "first" and "up".
    Window::PopupMenu menu;
    left->createWindowMenu(menu);
    Platform::Gui::MenuNode& placement = *Window::PopupMenuProbe::node(menu).items[0].subMenu;
    // The submenu is looked up by its label, so its position in the placement menu may change. The
    // pointer is valid as long as menu lives.
    Platform::Gui::MenuNode* moves = nullptr;
    for (auto& item : placement.items)
        if (item.subMenu && item.label == L"ウィンドウの移動")
            moves = item.subMenu.get();
    ASSERT_NE(moves, nullptr);
    EXPECT_FALSE(moves->items[0].enabled);
    EXPECT_FALSE(moves->items[1].enabled);
    EXPECT_TRUE(moves->items[2].enabled);
    EXPECT_TRUE(placement.items[0].checked) << "the left area is checked";

    // The order from top to bottom becomes lower, left, middle. Moving left to the next place then
    // gives lower, middle, left.
    lower->moveInArea(WindowClient::Move::first);
    EXPECT_NEAR(topOf(*lower), 0, 1e-5);
    EXPECT_LT(topOf(*lower), topOf(*left));
    EXPECT_LT(topOf(*left), topOf(*middle));
    left->moveInArea(WindowClient::Move::next);
    EXPECT_LT(topOf(*middle), topOf(*left)) << "left and middle exchanged";
    lower.reset();
    middle.reset();
}

TEST_F(Panes, AFileDroppedOnAPaneReachesItWithItsPath)
{
    makePanes();
    // Only centre takes drops; left keeps the default, which the last check of this test relies
    // on.
    centre->dropEnabled = true;
    QWidget& main = widget(service->mainWindow());
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile("/tmp/clip one.mp4"), QUrl::fromLocalFile("/tmp/b.wav") });
    QPointF over(centre->rectangle.x + 20, 50);
    // Enter, move and drop are sent in the order Qt delivers them. sendEvent returns after the
    // handler has run, so acceptance can be read right away.
    QDragEnterEvent enter(over.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&main, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(over.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&main, &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(over, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&main, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The paths arrive decoded, with the space in the first name intact, and in the order of the
    // URLs.
    EXPECT_EQ(centre->dropped, (std::vector<std::wstring> { L"/tmp/clip one.mp4", L"/tmp/b.wav" }));
    EXPECT_EQ(centre->dropsLeft, 1) << "the drop ends the drag";

    // The left pane takes no drops: its place shows the no-drop effect.
    QDragMoveEvent refused(QPoint(20, 50), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&main, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

} // namespace
