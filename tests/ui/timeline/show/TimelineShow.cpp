// Opens a project through the edit service and shows its current scene on the timeline
// pane in a main window: timeline_show <project file>. Closing the window ends it.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "builtin/common/BuiltinEffects.h"
#include "catalogue/EffectService.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/UndoService.h"
#include "foundation/EventService.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Application.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "render/CacheService.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/LayerSettingComponent.h"
#include "ui/timeline/ObjectListComponent.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: timeline_show <project file>\n");
        return 2;
    }
    // The program's installed data is the source tree's data folder.
    setenv("VETREL2_APP_INSTALL", VETREL2_DATA, 0);
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    try {
        System::Singleton<Setting::SettingService>::Hold settings;
        System::Singleton<Event::EventService>::Hold events;
        Platform::Gui::Application application(argc, argv);
        // The media readers and caches, so audio objects show their waveforms.
        System::IniFile readerStore;
        Plugin::InputService inputs(readerStore, {});
        inputs.updateExtTypeList();
        System::Singleton<Cache::CacheService>::Hold caches(
            std::make_shared<Plugin::InputServiceAccess>(inputs), Setting::SettingService::getMainStore());
        Effect::EffectService registry({}, Effect::BuiltinEffects::classes());
        Edit::EffectManager::installOperations();
        auto& store = Setting::SettingService::getMainStore();
        Undo::UndoService undo(nullptr);
        Edit::EditService edit(&*events, &undo, nullptr);
        if (!edit.loadProject(System::toWide(argv[1]), false, false, false)) {
            std::fprintf(stderr, "could not open %s\n", argv[1]);
            return 1;
        }
        Window::WindowService windowService(store, settings->styleConf);
        application.onTerminateRequest([&windowService] { windowService.mainWindow().close(); });
        Component::EditComponent timeline(windowService, edit, settings->styleConf, store);
        Component::LayerSettingComponent layerSetting(windowService, edit, settings->styleConf, store);
        Component::ObjectListComponent objectList(windowService, edit, settings->styleConf, store);
        windowService.updateLayout();
        // A summary built on the cache's worker is shown by redrawing the objects.
        caches->waveformCache.setReadyNotice(
            [&timeline] { Platform::Gui::MainLoop::post([&timeline] { timeline.view().refreshObjects(); }); });
        timeline.view().refreshScene();
        layerSetting.refreshTarget(true);
        objectList.rebuildList();
        windowService.processMessage();
        caches->waveformCache.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
