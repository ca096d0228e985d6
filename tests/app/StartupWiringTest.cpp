// Settings and old files that reach a lower room only through a hook of the start-up
// steps, tried on the real start: the behaviour a user sees, not only a filled hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "catalogue/EffectService.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SceneLayer.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "foundation/FileName.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/DesktopMetrics.h"
#include "platform/gui/InputRecord.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/MessageBox.h"
#include "platform/os/CodePage.h"
#include "platform/os/SystemMetrics.h"
#include "support/GpuSkip.h"
#include "support/ProgramHome.h"
#include "support/TempFolder.h"
#include "ui/preview/SceneListComponent.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/EditLayerObjectControl.h"
#include "ui/timeline/TimelineView.h"
#include "window/WindowService.h"

// After the program's headers: Qt's keyword macros (emit) would clash with their names.
#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>

namespace {

using Platform::Gui::MessageBox;

class StartupWiring : public TestSupport::ProgramHome {
protected:
    StartupWiring()
        : ProgramHome("vetrel2-wiring")
    {
    }
};

// Alt with a left-button drag acts as a right-button drag where the general setting says
// so: on the timeline's object area a right drag pans the layers.
TEST_F(StartupWiring, AltLeftDragActsAsARightDragWhenTheGeneralSettingIsOn)
{
    struct Case {
        int setting;
        bool alt;
        bool pans;
    };
    const Case cases[] = { { 1, true, true }, { 0, true, false }, { 1, false, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE("setting " + std::to_string(c.setting) + (c.alt ? ", Alt held" : ", no Alt"));
        int firstLayerBefore = -1;
        int firstLayerAfter = -1;
        runInLoop([&] {
            auto& windows = System::Singleton<Window::WindowService>::getInstance();
            auto& edit = System::Singleton<Edit::EditService>::getInstance();
            edit.altLeftClickToRightClick = c.setting;
            // A figure far down, so that the layers have room to pan.
            {
                auto& effects = System::Singleton<Effect::EffectService>::getInstance();
                Edit::UpdateSection section(edit);
                auto object = edit.currentScene()->addObject(60, 0, 299);
                object->effects = { effects.createEffect(L"図形"), effects.createEffect(L"標準描画") };
                for (auto& effect : object->effects)
                    Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
                edit.currentScene()->updateLayer();
            }
            auto* timeline
                = dynamic_cast<Component::EditComponent*>(windows.findClient(Component::EditComponent::paneTitle));
            if (!timeline)
                return;
            const auto& area = timeline->objectArea().fullRect;
            const int rows = timeline->view().layerHeight;
            firstLayerBefore = timeline->view().firstLayer();
            // Up by three rows from the middle of the empty object area.
            using Kind = Platform::Gui::InputRecord::Kind;
            const auto send = [&](Kind kind, int x, int y) {
                Platform::Gui::InputRecord record;
                record.kind = kind;
                record.x = x;
                record.y = y;
                record.alt = c.alt;
                windows.filterInput(&windows.mainWindow(), record);
            };
            const int x = area.x + area.w / 2;
            const int y = area.y + area.h / 2;
            send(Kind::mouseMove, x, y);
            send(Kind::leftDown, x, y);
            send(Kind::mouseMove, x, y - rows * 3 / 2);
            send(Kind::mouseMove, x, y - rows * 3);
            send(Kind::leftUp, x, y - rows * 3);
            firstLayerAfter = timeline->view().firstLayer();
        });
        EXPECT_EQ(firstLayerBefore, 0);
        if (c.pans)
            EXPECT_EQ(firstLayerAfter, 3);
        else
            EXPECT_EQ(firstLayerAfter, 0);
    }
    EXPECT_TRUE(boxes.empty());
}

// An old (lmo) scene dropped on the scene list names its effects as they were called then;
// the user's effect.conf maps such a name in its "OldScript" table.
TEST_F(StartupWiring, AnOldScenesRenamedEffectIsFoundThroughTheUsersEffectConf)
{
    // The user's effect.conf, beside the settings: "円" is what 図形 was called.
    home.write("config/vetrel2/effect.conf", "[OldScript]\r\n円=図形\r\n");
    std::string lmo;
    ASSERT_TRUE(Platform::Os::utf8ToAnsi("[lumeda]\r\nwidth=64\r\nheight=48\r\nrate=30\r\nscale=1\r\n"
                                         "[0]\r\nlayer=1\r\nstart=1\r\nend=30\r\n[0.0]\r\n_name=円\r\n",
        lmo));
    const std::string path = home.write("old.lmo", lmo);
    bool dropped = false;
    std::vector<std::wstring> effects;
    runInLoop([&] {
        auto& windows = System::Singleton<Window::WindowService>::getInstance();
        auto* pane = dynamic_cast<Component::SceneListComponent*>(
            windows.findClient(Component::SceneListComponent::paneTitle));
        if (!pane)
            return;
        // Shown, then dragged over the scene list and dropped there, as the desktop would.
        pane->setVisible(true);
        windows.updateLayout();
        using Kind = Platform::Gui::InputRecord::Kind;
        Platform::Gui::InputRecord record;
        record.kind = Kind::dropOver;
        record.x = pane->rectangle.x + pane->rectangle.w / 2;
        record.y = pane->rectangle.y + pane->rectangle.h / 2;
        record.files = { System::toWide(path) };
        windows.filterInput(&windows.mainWindow(), record);
        if (!record.accepted)
            return;
        record.kind = Kind::drop;
        record.accepted = false;
        windows.filterInput(&windows.mainWindow(), record);
        dropped = record.accepted;
        auto scene = System::Singleton<Edit::EditService>::getInstance().currentScene();
        for (const auto& object : scene->getLayerSlot(0).objects)
            for (const auto& effect : object->effects)
                effects.push_back(effect->name);
    });
    EXPECT_TRUE(dropped);
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects.front(), L"図形");
    EXPECT_TRUE(boxes.empty());
}

// The desktop's own metrics are in place before the settings copy them and before any
// control reads them: a slider dragged across the screen, a held repeat button and the text
// caret follow the user's desktop (here the offscreen one, whose screen is smaller than the
// built-in 1920 x 1080), and the end of the run puts back what was there before.
TEST_F(StartupWiring, TheDesktopsOwnMetricsAreInPlaceBeforeTheSettingsReadThem)
{
    struct Seen {
        int width = 0;
        int height = 0;
        int repeatsPerSecond = 0;
    };
    Seen screen;
    Seen metrics;
    Seen settings;
    bool desktops = false;
    runInLoop([&] {
        const QScreen* primary = QGuiApplication::primaryScreen();
        if (!primary)
            return;
        screen = { primary->size().width(), primary->size().height(),
            QGuiApplication::styleHints()->keyboardAutoRepeatRate() };
        const auto installed = Platform::Os::SystemMetrics::current();
        desktops = dynamic_cast<const Platform::Gui::DesktopMetrics*>(installed.get()) != nullptr;
        metrics = { installed->screenWidth(), installed->screenHeight(), installed->keyboardSpeed() + 2 };
        const auto& system = System::Singleton<Setting::SettingService>::getInstance().system;
        settings = { system.screenWidth, system.screenHeight, 1000 / system.keyRepeatInterval };
    });
    EXPECT_TRUE(desktops);
    ASSERT_GT(screen.width, 0) << "the offscreen desktop has a screen";
    EXPECT_NE(screen.width, 1920) << "the offscreen screen tells the desktop's size from the default";
    for (const Seen* seen : { &metrics, &settings }) {
        SCOPED_TRACE(seen == &metrics ? "the metrics" : "the settings");
        EXPECT_EQ(seen->width, screen.width);
        EXPECT_EQ(seen->height, screen.height);
        EXPECT_EQ(seen->repeatsPerSecond, screen.repeatsPerSecond);
    }
    EXPECT_EQ(dynamic_cast<const Platform::Gui::DesktopMetrics*>(Platform::Os::SystemMetrics::current().get()), nullptr)
        << "the end of the run puts the metrics from before it back";
}

} // namespace
