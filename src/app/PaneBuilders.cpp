// The panes that are built again when they dock or float: each builder makes its pane and
// sets the pane's recreate to itself.
#include "app/PaneBuilders.h"

#include "app/MenuBuilder.h"
#include "app/MessageDialogs.h"
#include "app/PluginMenus.h"
#include "app/ProgramState.h"
#include "catalogue/EffectService.h"
#include "edit/EditService.h"
#include "effect/palette/PaletteManager.h"
#include "effect/preset/MovementParamsManager.h"
#include "foundation/EventService.h"
#include "foundation/Logger.h"
#include "foundation/SettingService.h"
#include "foundation/StringHelper.h"
#include "media/ColorConversion.h"
#include "media/FontManager.h"
#include "platform/gui/Surface.h"
#include "plugin/CommonPluginService.h"
#include "ui/dialogs/InputIntegerDialog.h"
#include "ui/dialogs/InputNameLabelDialog.h"
#include "ui/dialogs/InputNameLabelFolderDialog.h"
#include "ui/dialogs/LogSettingDialog.h"
#include "ui/dialogs/ShellDialogs.h"
#include "ui/preview/SceneListComponent.h"
#include "ui/settings/EffectColorSettingComponent.h"
#include "ui/settings/EffectTextSettingComponent.h"
#include "ui/settings/EffectTimeSettingComponent.h"
#include "ui/settings/LogComponent.h"
#include "ui/settings/SettingText.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/EditLayerHeaderControl.h"
#include "ui/timeline/EditLayerObjectControl.h"
#include "ui/timeline/LayerSettingComponent.h"
#include "ui/timeline/ObjectListComponent.h"
#include "ui/timeline/ObjectMenu.h"
#include "window/ShortcutTable.h"
#include "window/WindowService.h"
#include "window/dialog/DialogItem.h"

namespace App {

// The timeline pane, built again (docked or floating) when its placement kind changes.
void buildTimeline(ProgramState& s)
{
    // The old pane is destroyed first. With the assignment below alone, the new pane would be
    // constructed while the old one still existed.
    s.timeline.reset();
    s.timeline = std::make_unique<Component::EditComponent>(**s.windows, **s.edit, settingsOf(s).styleConf,
        Setting::SettingService::getMainStore(), &s.dialogs->commandDialogs());
    Component::EditComponent& pane = *s.timeline;
    // The hook is given the effect registry, the edit service and the command dialogs. It sits in
    // the pane's own menu object, so it has to be set again after each build.
    pane.objectArea().menu().addEffectMenuItems
        = Menu::MenuBuilder::addObjectMenuHook({ **s.effects, **s.edit, &s.dialogs->commandDialogs() });
    // The layer and object entries of general plug-ins, in a sub-menu "プラグイン".
    pane.objectArea().menu().addPluginItems = [&s](Window::BaseMenu& menu, bool onObject) {
        // Read from the state each time the menu is filled, not when the pane is built, so general
        // plug-ins that are loaded later still appear.
        Plugin::CommonPluginService* plugins = s.generalPlugins.get();
        if (!plugins)
            return;
        const auto& entries = onObject ? plugins->objectMenus() : plugins->layerMenus();
        // Leaves before the separator is inserted, so a menu without plug-in entries gets neither
        // a stray line nor an empty sub-menu.
        if (entries.empty())
            return;
        // Must be chosen by the same flag as the list above, because the index passed to it counts
        // within that list.
        const auto run = onObject ? &Plugin::CommonPluginService::objectMenuCallback
                                  : &Plugin::CommonPluginService::layerMenuCallback;
        menu.insertSeparator();
        Window::BaseMenu sub(menu, L"プラグイン");
        for (size_t i = 0; i < entries.size(); ++i)
            sub.insertItem(
                entries[i].name, [plugins, run, i] { Menu::PluginMenus::runShowingFailure(*plugins, run, int(i)); });
    };
    pane.recreate = [&s] {
        buildTimeline(s);
        (*s.windows)->updateLayout();
        // buildTimeline has replaced s.timeline, so the scene is refreshed on the new pane,
        // reached through the state. The layout is updated first, as in the start-up layout step.
        s.timeline->view().refreshScene();
        return true;
    };
    pane.layerHeader().header().showLayerSetting = [&s] {
        // The layer settings pane is looked up at the click, so it may be built after the timeline
        // or rebuilt meanwhile. While there is none, the click does nothing.
        if (s.layerSetting)
            (*s.windows)->showWindowClient(*s.layerSetting);
    };
}

void buildLayerSetting(ProgramState& s)
{
    s.layerSetting.reset();
    s.layerSetting = std::make_unique<Component::LayerSettingComponent>(
        **s.windows, **s.edit, settingsOf(s).styleConf, Setting::SettingService::getMainStore());
    // The function is stored in the pane that reset() destroys, so every build has to set it
    // again; otherwise the pane could be rebuilt only once.
    s.layerSetting->recreate = [&s] {
        buildLayerSetting(s);
        // What the old pane showed went with it, so the new one is told to take up its target
        // again.
        s.layerSetting->refreshTarget(true);
        return true;
    };
}

// The text pane, built again (docked or floating) when its placement kind changes.
void buildTextSetting(ProgramState& s)
{
    s.textSetting.reset();
    s.textSetting = std::make_unique<Component::EffectTextSettingComponent>(
        **s.windows, **s.edit, &**s.events, settingsOf(s).styleConf, Setting::SettingService::getMainStore());
    Component::EffectTextSettingComponent& pane = *s.textSetting;
    // The table is taken once, at build time, and must outlive the pane. If there is none yet, the
    // pane keeps its own default for findKeyCommand until the next build.
    if (Window::ShortcutTable* shortcuts = s.shortcuts.get())
        pane.findKeyCommand = [shortcuts](int key) { return shortcuts->findKeyCommand(key); };
    Media::FontManager* fonts = &**s.fonts;
    // The pane deals in font names only. The sorted list is fetched when the menu is built, and
    // chosen is copied into the item's callback because a choice can come after this function has
    // returned.
    pane.fontMenu = [fonts](Window::BaseMenu& menu, const std::wstring& current,
                        std::function<void(const std::wstring&)> chosen) {
        Menu::MenuBuilder::buildFontMenu(
            menu, fonts->getSortedFontList(), [chosen](const Media::FontDefine* font) { chosen(font->name); }, current);
    };
    // A colour tag's field takes a preset colour as its six hexadecimal digits.
    if (Effect::PaletteManager* palettes = s.palettes.get()) {
        pane.colorMenu = [palettes](Window::BaseMenu& menu, std::function<void(const std::wstring&)> chosen) {
            Menu::MenuBuilder::buildPresetColorMenu(
                menu, palettes->getPresetColorList(), [chosen](const Effect::PresetColorDefine* define) {
                    // A call without a colour is ignored, so the field keeps its text.
                    if (define)
                        chosen(System::toWide(
                            Media::toHexString(Media::toRgb8({ define->red, define->green, define->blue }))));
                });
        };
    }
    pane.recreate = [&s] {
        buildTextSetting(s);
        // Only a rebuild shows the pane here; after a first build its visibility is left to the
        // caller.
        s.textSetting->setVisible(true);
        return true;
    };
}

// The time-control pane, built again (docked or floating) when its placement kind changes.
void buildTimeSetting(ProgramState& s)
{
    s.timeSetting.reset();
    s.timeSetting = std::make_unique<Component::EffectTimeSettingComponent>(**s.windows, **s.edit, &**s.events,
        settingsOf(s).styleConf, Setting::SettingService::getMainStore(), s.movementParams.get());
    Component::EffectTimeSettingComponent& pane = *s.timeSetting;
    // The pointer is taken now and used when the menu opens, so movementParams has to be filled
    // before this builder runs and must outlive the pane.
    Effect::MovementParamsManager* presets = s.movementParams.get();
    pane.presetMenu = [presets](Window::BaseMenu& menu, std::function<void(const std::vector<double>&)> chosen) {
        std::vector<Menu::MenuBuilder::Entry> entries;
        for (const Effect::MovementParamsDefine* define : presets->getSortedList())
            entries.push_back({ define->getDisplayName(), Menu::MenuBuilder::getDefineLabel(*define), define->hide != 0,
                false, [chosen, values = define->values] { chosen(values); } });
        Menu::MenuBuilder::buildEntries(menu, entries);
    };
    pane.presetDialogs.askName
        = [&s](std::wstring& name, std::wstring& label, const std::vector<std::wstring>& labels) {
              const Dialog::DialogHost host = dialogHost(s);
              // The two halves of the title are translated separately and then joined, so the
              // message table needs no entry for the combination.
              Dialog::InputNameLabelFolderDialog dialog(Dialog::DialogItem::translate(L"プリセットを作成") + L" - "
                  + Dialog::DialogItem::translate(L"時間制御"));
              // name and label are references that carry the initial texts in and the answers out;
              // the result goes back to the pane unchanged.
              return dialog.show(L"プリセット名", name, label, labels, host.owner, host.service);
          };
    // false makes Cancel the default button, so pressing Enter alone does not agree.
    pane.presetDialogs.confirm = [](const std::wstring& text) { return Dialog::showConfirm(text, false); };
    pane.presetDialogs.showError = [](const std::wstring& text) { Dialog::showError(text); };
    pane.recreate = [&s] {
        buildTimeSetting(s);
        s.timeSetting->setVisible(true);
        return true;
    };
}

// Dialogs of the panes open over the main window.
Dialog::DialogHost dialogHost(ProgramState& s)
{
    // Filled anew for each dialog, so nothing holds on to the window's handle between calls. The
    // window service must already exist.
    Dialog::DialogHost host;
    host.service = &**s.windows;
    // The cast has no run-time check: it is right only as long as the main window's native handle
    // is a QWidget pointer.
    host.owner = static_cast<QWidget*>((*s.windows)->mainWindow().nativeHandle());
    return host;
}

// The colour pane, built again (docked or floating) when its placement kind changes.
void buildColorSetting(ProgramState& s)
{
    s.colorSetting.reset();
    s.colorSetting = std::make_unique<Component::EffectColorSettingComponent>(**s.windows, **s.edit, &**s.events,
        settingsOf(s).styleConf, Setting::SettingService::getMainStore(), s.palettes.get());
    // A reference into the new pane: the functions set below end with it, and the next build sets
    // them again.
    auto& dialogs = s.colorSetting->dialogs;
    dialogs.inputInteger
        = [&s](const std::wstring& title, const std::wstring& label, int value, int minimum, int maximum) {
              const Dialog::DialogHost host = dialogHost(s);
              // The dialog is a temporary that lives until ask has returned, and its answer is
              // passed straight on to the pane.
              return Dialog::InputIntegerDialog(title, label, value, minimum, maximum).ask(host.owner, host.service);
          };
    dialogs.nameLabel = [&s](const std::wstring& title, std::wstring& name, std::wstring& label,
                            const std::vector<std::wstring>& labels) {
        const Dialog::DialogHost host = dialogHost(s);
        return Dialog::InputNameLabelDialog(title).show(name, label, labels, host.owner, host.service);
    };
    // Differs from nameLabel in the dialog used and in the caption of the name field, which is
    // translated here.
    dialogs.nameLabelFolder = [&s](const std::wstring& title, std::wstring& name, std::wstring& label,
                                  const std::vector<std::wstring>& labels) {
        const Dialog::DialogHost host = dialogHost(s);
        return Dialog::InputNameLabelFolderDialog(title).show(
            Component::SettingText::dialog(L"プリセット名"), name, label, labels, host.owner, host.service);
    };
    // As in the time-control pane, Cancel is the default answer.
    dialogs.confirm = [](const std::wstring& text) { return Dialog::showConfirm(text, false); };
    s.colorSetting->recreate = [&s] {
        buildColorSetting(s);
        s.colorSetting->setVisible(true);
        return true;
    };
}

void buildLogPane(ProgramState& s)
{
    s.logPane.reset();
    s.logPane = std::make_unique<Component::LogComponent>(**s.windows, **s.logger, &**s.edit, settingsOf(s).styleConf);
    s.logPane->showLogSettings = [&s] {
        // Filled at the click, so the main window is looked up when the dialog needs it and not
        // while the pane is being built.
        Dialog::DialogHost host;
        host.service = &**s.windows;
        host.owner = static_cast<QWidget*>((*s.windows)->mainWindow().nativeHandle());
        Dialog::LogSettingDialog(**s.logger).build(host);
    };
    s.logPane->recreate = [&s] {
        buildLogPane(s);
        s.logPane->setVisible(true);
        return true;
    };
}

void buildSceneList(ProgramState& s)
{
    s.sceneList.reset();
    s.sceneList
        = std::make_unique<Component::SceneListComponent>(**s.windows, **s.edit, **s.events, settingsOf(s).styleConf);
    Component::SceneListComponent& pane = *s.sceneList;
    // A file can become a scene's object when the catalogue names an input effect for it.
    pane.isObjectFile = [&edit = **s.edit](const std::wstring& path) {
        // The hook is read at each question, so one installed after the pane was built is used
        // too. With no hook set, or an empty name returned, the file is not accepted.
        const auto& hook = edit.commandHooks.inputEffectNameForFile;
        return hook && !hook(path).empty();
    };
    if (Window::ShortcutTable* shortcuts = s.shortcuts.get())
        pane.findKeyCommand = [shortcuts](int key) { return shortcuts->findKeyCommand(key); };
    pane.recreate = [&s] {
        buildSceneList(s);
        // A rebuild fills the new list at once; a first build leaves that to the caller.
        s.sceneList->rebuild();
        return true;
    };
}

void buildObjectList(ProgramState& s)
{
    s.objectList.reset();
    s.objectList = std::make_unique<Component::ObjectListComponent>(
        **s.windows, **s.edit, settingsOf(s).styleConf, Setting::SettingService::getMainStore());
    // Follows the scene list's pattern: the new pane replaces the old one in the state, takes over
    // this function, and then has its list rebuilt.
    s.objectList->recreate = [&s] {
        buildObjectList(s);
        s.objectList->rebuildList();
        return true;
    };
}

} // namespace App
