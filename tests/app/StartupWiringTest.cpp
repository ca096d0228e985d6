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
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/InputRecord.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/MessageBox.h"
#include "platform/os/CodePage.h"
#include "support/GpuSkip.h"
#include "support/ProgramHome.h"
#include "support/TempFolder.h"
#include "ui/preview/SceneListComponent.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/EditLayerObjectControl.h"
#include "ui/timeline/TimelineView.h"
#include "window/WindowService.h"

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

} // namespace
