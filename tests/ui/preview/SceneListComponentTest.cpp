// The scene list pane in a real main window (offscreen), on the real edit service, driven
// with the window's input records: a click makes a scene current, a drag exchanges display
// orders (the root scene keeps its place), held keys run the scene commands, dropped files
// are taken by their kind and land on the button under the pointer, and a list of more
// scenes than fit scrolls by the wheel, its bar and a right-button drag.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/InputRecord.h"
#include "support/GuiApplication.h"
#include "ui/preview/SceneListComponent.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/KeyState.h"

// After the project's headers: Qt's keyword macros would rewrite their names.
#include <QApplication>

namespace {

[[maybe_unused]] auto* const widgetEnvironment
    = testing::AddGlobalTestEnvironment(new TestSupport::QtApplicationEnvironment<QApplication>);

using Component::SceneListComponent;
using Kind = Platform::Gui::InputRecord::Kind;

class SceneListComponentTest : public ::testing::Test {
public:
    void SetUp() override
    {
        Window::WindowMouseService::instance().reset();
        style.loadFile(System::toWide(std::string(VETREL2_DATA) + "/style.conf"));
        const auto layout = style.getSection("Layout");
        title = layout.find("TitleHeaderHeight").toInt(22);
        bar = layout.find("ScrollBarSize").toInt(20);
        row = layout.find("ListItemHeight").toInt(20) + 2;
        windowService = std::make_unique<Window::WindowService>(store, style);
    }
    void TearDown() override
    {
        pane.reset();
        windowService.reset();
        edit.reset();
    }
    void make(int scenes)
    {
        pane.reset();
        edit = std::make_unique<Edit::EditService>(&*events, nullptr, nullptr);
        {
            Edit::UpdateSection section(*edit);
            for (int id = 0; id < scenes; ++id) {
                auto scene = edit->project.getOrCreateScene(id);
                scene->displayOrder = id;
                scene->name = L"Scene " + std::to_wstring(id);
                scene->width = 64;
                scene->height = 48;
            }
            edit->setCurrentScene(0);
        }
        pane = std::make_unique<SceneListComponent>(*windowService, *edit, *events, style);
        pane->setVisible(true);
        windowService->updateLayout();
        pane->rebuild();
    }
    std::vector<int> order() const
    {
        std::vector<int> ids(edit->project.getSceneList().size());
        for (const auto& scene : edit->project.getSceneList())
            ids[static_cast<size_t>(scene->displayOrder)] = scene->id;
        return ids;
    }
    // Window coordinates: x over the buttons' names, the list's top and bottom.
    int x() const { return pane->rectangle.x + row + 10; }
    int top() const { return pane->rectangle.y + title; }
    int bottom() const { return pane->rectangle.y + pane->rectangle.h; }
    int rowY(int i) const { return top() + i * row + row / 2; }
    int current() const { return edit->currentScene()->id; }

    bool send(Kind kind, int px, int py, int delta = 0, int key = 0)
    {
        Platform::Gui::InputRecord record;
        record.kind = kind;
        record.x = px;
        record.y = py;
        record.delta = delta;
        record.key = key;
        tick += 1000;
        record.tick = tick;
        return windowService->filterInput(&windowService->mainWindow(), record);
    }
    void click(int px, int py)
    {
        send(Kind::mouseMove, px, py);
        send(Kind::leftDown, px, py);
        send(Kind::leftUp, px, py);
    }
    void drag(int fromY, const std::vector<int>& through)
    {
        send(Kind::mouseMove, x(), fromY);
        send(Kind::leftDown, x(), fromY);
        for (int y : through)
            send(Kind::mouseMove, x(), y);
        send(Kind::leftUp, x(), through.back());
    }

    System::Singleton<Event::EventService>::Hold events;
    System::IniFile style;
    System::IniFile store;
    int title = 22, bar = 20, row = 22;
    std::unique_ptr<Window::WindowService> windowService;
    std::unique_ptr<Edit::EditService> edit;
    std::unique_ptr<SceneListComponent> pane;
    uint64_t tick = 10000;
};

TEST_F(SceneListComponentTest, TheRootSceneStaysFirstAndDragsExchangeDisplayOrders)
{
    make(4);
    EXPECT_EQ(order(), (std::vector<int> { 0, 1, 2, 3 }));

    drag(rowY(0), { rowY(0) + 10, rowY(3) });
    EXPECT_EQ(order(), (std::vector<int> { 0, 1, 2, 3 })) << "the root scene does not move";
    EXPECT_EQ(current(), 0);

    // Scene 3 passes scene 2 once the pointer is more than 4 pixels above scene 2's middle
    // (both buttons being as high), then scene 1; never the root scene.
    drag(rowY(3), { rowY(3) - row / 2, rowY(3) - row / 2 - 5, rowY(1) - 5, rowY(0) - 5, rowY(0) - 60 });
    EXPECT_EQ(order(), (std::vector<int> { 0, 3, 1, 2 }));
    EXPECT_EQ(edit->findScene(3)->displayOrder, 1);
    EXPECT_EQ(current(), 0) << "a drag chooses no scene";

    pane->rebuild();
    EXPECT_EQ(order(), (std::vector<int> { 0, 3, 1, 2 }));
    click(x(), rowY(2));
    EXPECT_EQ(current(), 1) << "the third button holds scene 1 now";
}

TEST_F(SceneListComponentTest, KeysActOnlyWhileAButtonIsHeldAndTheRootIsNeverDeleted)
{
    make(4);
    int held = 0;
    Control::KeyState::setSource([&held] { return held; });
    held = Control::KeyState::ctrl;
    send(Kind::keyDown, x(), rowY(2), 0, 'C');
    EXPECT_FALSE(edit->project.getClipboardScene()) << "no button held";

    send(Kind::mouseMove, x(), rowY(2));
    send(Kind::leftDown, x(), rowY(2));
    held = 0;
    send(Kind::keyDown, x(), rowY(2), 0, 'Q');
    EXPECT_FALSE(edit->project.getClipboardScene()) << "no scene command";
    held = Control::KeyState::ctrl;
    send(Kind::keyDown, x(), rowY(2), 0, 'C');
    const auto copied = edit->project.getClipboardScene();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->name, L"Scene 2");
    send(Kind::leftUp, x(), rowY(2));
    EXPECT_EQ(current(), 0) << "the press ended with the command: its release chooses nothing";
    Control::KeyState::setSource({});

    EXPECT_FALSE(pane->deleteCurrentScene()) << "the root scene is current";
    EXPECT_TRUE(edit->findScene(0));
}

TEST_F(SceneListComponentTest, DropsByKindAndTarget)
{
    make(4);
    pane->isObjectFile = [](const std::wstring& path) { return path.ends_with(L".png") || path.ends_with(L".txt"); };
    struct Row {
        const wchar_t* path;
        bool taken;
    };
    for (const Row r : { Row { L"/a/cut.scene", true }, Row { L"/a/OLD.LMO", true }, Row { L"/a/notes.txt", false },
             Row { L"/a/still.png", true }, Row { L"/a/data.bin", false } })
        EXPECT_EQ(pane->dropOver({ r.path }), r.taken) << System::toNarrow(r.path);
    EXPECT_FALSE(pane->dropOver({}));

    struct Target {
        int y; // below the list's top
        int scene;
    };
    for (const Target t : { Target { 0, 0 }, Target { row - 1, 0 }, Target { row, 1 }, Target { 3 * row - 6, 2 },
             Target { 4 * row - 1, 3 }, Target { 4 * row, -1 } })
        EXPECT_EQ(pane->dropTarget(top() + t.y), t.scene) << t.y;
}

// Buttons that fit: no bar, the wheel moves nothing and the buttons reach the right edge.
// More than fit: the wheel, the bar's thumb and a right-button drag each bring the last
// scene's button into view, and a click there makes that scene current.
TEST_F(SceneListComponentTest, AListOfMoreScenesThanFitScrollsToTheLast)
{
    make(3);
    send(Kind::wheel, x(), rowY(0), -120);
    click(x(), rowY(1));
    EXPECT_EQ(current(), 1) << "the second button stays where it was";
    click(pane->rectangle.x + pane->rectangle.w - bar / 2, rowY(2));
    EXPECT_EQ(current(), 2) << "the button reaches the right edge: no bar beside it";

    struct Case {
        const char* what;
        std::function<void()> scroll;
    };
    const Case cases[] = {
        { "the wheel",
            [&] {
                for (int i = 0; i < 60; ++i)
                    send(Kind::wheel, x(), rowY(1), -120);
            } },
        { "the thumb dragged down",
            [&] {
                const int bx = pane->rectangle.x + pane->rectangle.w - bar / 2;
                send(Kind::mouseMove, bx, top() + bar + 4);
                send(Kind::leftDown, bx, top() + bar + 4);
                send(Kind::mouseMove, bx, top() + bar + 40);
                send(Kind::mouseMove, bx, bottom() + 2000);
                send(Kind::leftUp, bx, bottom() + 2000);
            } },
        { "a right-button drag upwards",
            [&] {
                send(Kind::mouseMove, x(), bottom() - 4);
                send(Kind::rightDown, x(), bottom() - 4);
                send(Kind::mouseMove, x(), bottom() - 40);
                send(Kind::mouseMove, x(), top() - 4000);
                send(Kind::rightUp, x(), top() - 4000);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(60);
        ASSERT_LT(bottom() - top(), 60 * row) << "the buttons overflow the pane";
        click(x(), bottom() - 3);
        ASSERT_NE(current(), 59) << "the last scene starts out of view";
        c.scroll();
        click(x(), bottom() - 3);
        EXPECT_EQ(current(), 59);
    }
}

// Beyond the list's foot the list scrolls by half the distance at each move, and the
// dragged button passes one neighbour at each move.
TEST_F(SceneListComponentTest, AButtonDraggedBelowTheListScrollsIt)
{
    make(60);
    const int y = bottom();
    drag(rowY(1), { rowY(1) + 10, y + 40, y + 41, y + 42, y + 43 });
    EXPECT_EQ(order()[5], 1) << "four places down";
    EXPECT_EQ(current(), 0) << "a drag chooses no scene";
    // Scrolled by 20 + 20 + 21 + 21 pixels: the fourth button is at the list's top.
    click(x(), top() + 3);
    EXPECT_EQ(current(), order()[3]);
}

} // namespace
