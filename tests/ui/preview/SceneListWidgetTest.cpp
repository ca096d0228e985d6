// The scene list's window with more scenes than it shows: the wheel, the scroll bar and a
// right-button drag bring the last scene's button into view, and a click on it makes that
// scene the current one; a button dragged below the list scrolls it. While the buttons fit,
// there is no bar and nothing scrolls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/Singleton.h"
#include "support/GuiApplication.h"
#include "ui/preview/SceneListComponent.h"
#include "ui/preview/SceneListWidget.h"

// After the project's headers: Qt's keyword macros would rewrite their names.
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace {

// Drives the scene list widget with synthetic Qt input and reads the outcome from the edit
// service's current scene and the bar's value. Each test starts with make, which builds the
// service, then the component on it, then the widget on that, and waits for the window to be
// exposed. Clicks are aimed by arithmetic from the header and button heights, so row positions
// matter throughout. The environment is registered while statics are initialised, before the tests
// run, and GoogleTest owns it.
[[maybe_unused]] auto* const widgetEnvironment
    = testing::AddGlobalTestEnvironment(new TestSupport::QtApplicationEnvironment<QApplication>);

using Component::SceneListComponent;
using Component::SceneListWidget;

constexpr int header = 22; // the title header without a style
constexpr int button = 22; // a button of 20 pixels and its separator

class SceneListWidgetTest : public ::testing::Test {
public:
    // Ids double as display order, so row n holds scene n. The update section closes before the
    // list is built, so the component starts from the finished set of scenes with scene 0 current.
    void make(int scenes)
    {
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
        list = std::make_unique<SceneListComponent>(*edit, *events, 20);
        window = std::make_unique<SceneListWidget>(*list, nullptr);
        // Room for five whole buttons and 10 pixels of a sixth: 22 + 5 * 22 + 10 = 142. Three
        // scenes need 66 of the 120 pixels under the header and fit; thirty need 660, which leaves
        // 540 to scroll.
        view().resize(240, header + 5 * button + 10);
        view().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view()));
    }
    QWidget& view() const { return *window->widget(); }
    // Dereferences the search result, so a bar must exist; barShown copes with none.
    QScrollBar& bar() const { return *view().findChild<QScrollBar*>(); }
    bool barShown() const
    {
        const auto* bar = view().findChild<QScrollBar*>();
        return bar && bar->isVisible();
    }
    int current() const { return edit->currentScene()->id; }
    void wheel(QPoint at, int delta)
    {
        // A delta of 120 is one notch of a usual wheel; negative values scroll down.
        QWheelEvent event(QPointF(at), QPointF(view().mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view(), &event);
    }
    void mouse(QEvent::Type type, Qt::MouseButton which, Qt::MouseButtons held, QPoint at)
    {
        // A move names no button of its own, only the held ones; a release no longer counts its
        // button as held.
        QMouseEvent event(type, QPointF(at), QPointF(view().mapToGlobal(at)), which, held, Qt::NoModifier);
        QApplication::sendEvent(&view(), &event);
    }
    // A click on the list's last visible row.
    void clickFoot() { QTest::mouseClick(&view(), Qt::LeftButton, {}, QPoint(60, view().height() - 5)); }

    // Members are destroyed in reverse order, so the event service outlives the edit service and
    // the list built on it.
    System::Singleton<Event::EventService>::Hold events;
    std::unique_ptr<Edit::EditService> edit;
    std::unique_ptr<SceneListComponent> list;
    std::unique_ptr<SceneListWidget> window;
};

TEST_F(SceneListWidgetTest, ButtonsThatFitDoNotScroll)
{
    make(3);
    EXPECT_FALSE(barShown());
    wheel({ 60, header + 5 }, -120);
    QTest::mouseClick(&view(), Qt::LeftButton, {}, QPoint(60, header + button + 5));
    EXPECT_EQ(current(), 1) << "the second button stays where it was";
}

TEST_F(SceneListWidgetTest, TheLastSceneComesIntoViewAndIsChosen)
{
    struct Case {
        const char* what;
        std::function<void(SceneListWidgetTest&)> scroll;
    };
    const Case cases[] = {
        { "the wheel",
            [](SceneListWidgetTest& t) {
                for (int i = 0; i < 30; ++i)
                    t.wheel({ 60, header + 30 }, -120);
            } },
        { "clicks on the bar's lower arrow",
            [](SceneListWidgetTest& t) {
                QScrollBar& bar = t.bar();
                for (int i = 0; i < 30 && bar.value() < bar.maximum(); ++i)
                    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() / 2, bar.height() - 4));
            } },
        { "a right-button drag upwards",
            [](SceneListWidgetTest& t) {
                const QPoint from(60, t.view().height() - 10);
                t.mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, from);
                t.mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, from - QPoint(0, 40));
                // The list can travel 540 pixels at most, so 2000 runs past the end and the scroll
                // has to stop at the last scene.
                t.mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, from - QPoint(0, 2000));
                t.mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, from - QPoint(0, 2000));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(30);
        ASSERT_TRUE(barShown());
        EXPECT_EQ(bar().x(), view().width() - bar().width()) << "along the right edge";
        // The click lands at y = 137, 115 pixels under the header: row 5 at first (115 / 22), row
        // 29 once scrolled by 540 (655 / 22).
        clickFoot();
        ASSERT_NE(current(), 29) << "the last scene starts out of view";
        c.scroll(*this);
        clickFoot();
        EXPECT_EQ(current(), 29);
        // The widget goes before the component it was built on, and both before the next make
        // replaces the edit service under them.
        window.reset();
        list.reset();
    }
}

TEST_F(SceneListWidgetTest, AButtonDraggedBelowTheListScrollsItAndMovesDown)
{
    make(30);
    ASSERT_TRUE(barShown());
    const QPoint press(60, header + button + 5); // scene 1
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, press);
    const QPoint below(60, view().height() + 40);
    // The pointer stays in one place, yet each repeated move has to scroll again.
    for (int i = 0; i < 4; ++i)
        mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, below);
    EXPECT_EQ(bar().value(), 4 * 20) << "half of the 40 pixels below the list at each move";
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, below);
    EXPECT_GT(edit->findScene(1)->displayOrder, 5) << "the dragged scene went down with the list";
    EXPECT_EQ(current(), 0) << "a drag chooses no scene";
}

} // namespace
