// Opens a project file through the real edit service and shows the object setting pane
// docked in the main window, focused on the object at layer 1, frame 0: the way to look
// at the pane until the shell docks it. With --make-fixture it writes the sample project
// it opens (a figure with two sections and three filters) to the given path instead.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>

#include "builtin/common/BuiltinEffects.h"
#include "catalogue/EffectService.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementList.h"
#include "foundation/EventService.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Application.h"
#include "platform/gui/Surface.h"
#include "script/ScriptService.h"
#include "ui/settings/SettingPane.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace {

void makeFixture(Edit::EditService& service, const std::string& path)
{
    std::shared_ptr<Edit::Object> object;
    {
        Edit::UpdateSection section(service);
        section.updateLayer = true;
        object = service.currentScene()->createObject(L"図形", 0, 0, 119);
        Edit::EffectManager manager(*object);
        for (const wchar_t* name : { L"ぼかし", L"反転", L"透明度" })
            manager.setEffectByName(name);
    }
    object->insertSection(60, nullptr);
    for (auto* item : object->effects[2]->items)
        if (item->name == L"範囲")
            item->to<Effect::EffectItemNumber>().setValue(12, 1);
    // The filter's strength moves straight from point to point: two sliders per row.
    for (auto* item : object->effects[4]->items) {
        auto& number = item->to<Effect::EffectItemNumber>();
        for (const auto& movement : Effect::MovementList::builtins())
            if (std::wstring(movement->name) == L"直線移動")
                number.movement = movement.get();
        number.resizeValues(3);
        number.setValue(20, 1);
        number.setValue(80, 2);
    }
    // The figure's first two numbers show the name icons: a time-control movement and a
    // movement with its own settings.
    {
        const wchar_t* iconMovements[] = { L"直線移動(時間制御)", L"ランダム移動" };
        size_t next = 0;
        for (auto* item : object->effects[0]->items) {
            auto* number = dynamic_cast<Effect::EffectItemNumber*>(item);
            if (!number || next == std::size(iconMovements))
                continue;
            for (const auto& movement : Effect::MovementList::builtins())
                if (std::wstring(movement->name) == iconMovements[next]) {
                    number->movement = movement.get();
                    number->applyMovementDefaults(*object);
                }
            number->resizeValues(2);
            ++next;
        }
    }
    for (auto* item : object->effects[3]->items)
        if (item->name == L"左右反転")
            item->to<Effect::EffectItemCheck>().value = 1;
    Edit::ProjectFile::saveProjectFile(service.project, System::toWide(path));
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 2) {
        std::fprintf(stderr, "usage: setting_pane_view PROJECT | --make-fixture PROJECT\n");
        return 2;
    }
    const bool make = std::strcmp(argv[1], "--make-fixture") == 0;
    const std::string path = make && argc > 2 ? argv[2] : argv[1];
    try {
        System::Singleton<Setting::SettingService>::Hold settings;
        Platform::Gui::Application application(argc, argv);
        Effect::EffectService registry({}, Effect::BuiltinEffects::classes());
        Edit::EffectManager::installOperations();
        System::Singleton<Event::EventService>::Hold events;
        Undo::UndoService undo(nullptr);
        Edit::EditService service(System::Singleton<Event::EventService>::findInstance(), &undo, nullptr);
        if (make) {
            makeFixture(service, path);
            return 0;
        }
        if (!service.loadProject(System::toWide(path), false, false, false)) {
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
            return 1;
        }
        Window::WindowService window(Setting::SettingService::getMainStore(), settings->styleConf);
        application.onTerminateRequest([&window] { window.mainWindow().close(); });
        Component::SettingPane pane(
            { window, service, System::Singleton<Event::EventService>::findInstance(), settings->styleConf });
        window.updateLayout();
        service.setFocusObject(service.currentScene()->getLayerSlot(0).findObjectAtFrame(0));
        window.processMessage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
