// The panes of the main window: the timeline, the status bar, the setting panes, the previews,
// the lists and the explorers; they show the project, so they come after the edit service.
#include "app/PaneSteps.h"

#include <functional>

#include "app/EtcMenu.h"
#include "app/LifeCycle.h"
#include "app/MenuBuilder.h"
#include "app/MessageDialogs.h"
#include "app/PaneBuilders.h"
#include "app/PresetMenuFiller.h"
#include "app/ProgramState.h"
#include "app/SettingPaneHooks.h"
#include "app/StatusComponent.h"
#include "catalogue/EffectService.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemColor.h"
#include "effect/palette/PaletteManager.h"
#include "effect/preset/EffectPresetManager.h"
#include "effect/preset/MovementParamsManager.h"
#include "foundation/EventService.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "media/XAudio2Service.h"
#include "platform/gui/DesktopShell.h"
#include "platform/gui/MainLoop.h"
#include "plugin/InputService.h"
#include "plugin/ModuleService.h"
#include "render/CacheService.h"
#include "render/MoviePlayerService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoWorker.h"
#include "script/ScriptService.h"
#include "ui/dialogs/GridCameraDialog.h"
#include "ui/dialogs/GridDialog.h"
#include "ui/dialogs/LevelMeterDialog.h"
#include "ui/dialogs/ShellDialogs.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/preview/PreviewPaneParts.h"
#include "ui/preview/PreviewPanes.h"
#include "ui/preview/SceneListComponent.h"
#include "ui/settings/EffectColorSettingComponent.h"
#include "ui/settings/EffectTextSettingComponent.h"
#include "ui/settings/EffectTimeSettingComponent.h"
#include "ui/settings/ExplorerComponent.h"
#include "ui/settings/LogComponent.h"
#include "ui/settings/SettingPane.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/LayerSettingComponent.h"
#include "ui/timeline/ObjectListComponent.h"
#include "window/ShortcutTable.h"
#include "window/WidgetPane.h"
#include "window/WindowFooter.h"
#include "window/WindowService.h"

namespace App {

namespace {

// A pane around one of the preview panes' widgets, with the preview's drawn parts around it;
// rebuilt in place when it docks or floats. shown (may be empty) hears when the
// pane is shown or hidden, and that it is shown again once rebuilt.
void buildWidgetPane(ProgramState& s, std::unique_ptr<Window::WidgetPane> ProgramState::*slot, const wchar_t* title,
    const char* section, Window::WindowClient::Placement placement, QWidget* (Component::PreviewPanes::*widget)() const,
    Component::PreviewEditComponent* preview, std::function<void(bool)> shown = {})
{
    (s.*slot).reset();
    // The old pane is released before its replacement is made, and the picture is fetched again
    // from the preview panes on each build. s.previewPanes must therefore be set before this
    // function is called.
    QWidget* picture = ((*s.previewPanes).*widget)();
    // The slot is a pointer to a member of ProgramState, so one function serves both preview panes
    // and a rebuild lands in the same member, where the rest of the program looks for the pane.
    s.*slot = std::make_unique<Window::WidgetPane>(
        **s.windows, title, section, placement, Window::WindowClient::floatable, picture);
    // The drawn parts, the shown hook and recreate belong to the pane object and go with it, so
    // each build has to set them again on the new pane.
    Component::addPreviewPaneParts(*(s.*slot), *preview);
    (s.*slot)->shown = shown;
    (s.*slot)->recreate = [&s, slot, title, section, placement, widget, preview, shown] {
        buildWidgetPane(s, slot, title, section, placement, widget, preview, shown);
        if (shown)
            shown(true);
        return true;
    };
}

} // namespace

// Each step has a name, a function that builds its part of s and one that undoes it. The functions
// capture s by reference, so s must stay alive for as long as the steps can run. The order of the
// calls matters: the preview panes read s.settingPane while they are built, and the colour pane
// shares the palettes that the object setting pane's step makes.
void addPaneSteps(LifeCycle& steps, ProgramState& s)
{
    steps.add(
        "timeline pane",
        [&s] {
            buildTimeline(s);
            // A waveform summary built on the cache's worker shows once the objects are
            // drawn again; the pane of that moment draws them (it is rebuilt on docking).
            (*s.caches)->waveformCache.setReadyNotice([&s] {
                // The notice comes from the cache's worker, so it only posts the refresh; the view
                // itself is touched in the main loop.
                Platform::Gui::MainLoop::post([&s] {
                    // Tested when the posted function runs, not when it is posted: the pane may
                    // have been released in between, and then there is nothing to refresh.
                    if (s.timeline)
                        s.timeline->view().refreshObjects();
                });
            });
        },
        [&s] {
            (*s.caches)->waveformCache.setReadyNotice({});
            // The notice is cleared before the pane goes, so that no further refresh is posted for
            // it. One that was posted earlier finds s.timeline empty and does nothing.
            s.timeline.reset();
        });
    steps.add(
        "status bar",
        [&s] {
            Component::StatusComponent::Output output;
            // The window service is looked up on each call instead of being captured. With no
            // service there, the text is dropped.
            output.setFooter = [](const std::wstring& left, const std::wstring& right) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                    windows->footer().setText(left, &right);
            };
            // The same lookup as for the footer: a title that arrives while there is no window
            // service is ignored.
            output.setTitle = [](const std::wstring& title) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                    Platform::Gui::DesktopShell::setWindowTitle(windows->mainWindow(), title);
            };
            const System::IniFile& style = settingsOf(s).styleConf;
            // The two footer formats are read from the style settings once, when the component is
            // built, with empty text as the fallback for each.
            s.status = std::make_unique<System::Singleton<Component::StatusComponent>::Hold>(**s.edit, output,
                style.getSection("Format").find("FooterLeft").toString(L""),
                style.getSection("Format").find("FooterRight").toString(L""));
        },
        [&s] { s.status.reset(); });
    steps.add(
        "object setting pane",
        [&s] {
            // The services are collected in this local object and moved into the pane at the end
            // of the step, so every hook has to be set before that move.
            Component::SettingPane::Services services(**s.windows, **s.edit, &**s.events, settingsOf(s).styleConf);
            services.calculator = Component::SettingPane::scriptCalculator(**s.scripts);
            services.shortcuts = s.shortcuts.get();
            services.dialogs = &s.dialogs->commandDialogs();
            // Made before the preset menu, which is handed a reference to it in the next
            // statement.
            s.presets = std::make_unique<Effect::EffectPresetManager>();
            services.presetMenu = PresetMenuFiller::make(
                **s.edit, &s.dialogs->commandDialogs(), *s.presets, s.dialogs->presetDialogs());
            // One target is shared by the hooks below. It takes services.dialogs as it is now, so
            // the dialogs have to be set above this line.
            const Menu::MenuBuilder::EditTarget menuTarget { **s.effects, **s.edit, services.dialogs };
            // The definitions of the add-object menus create their objects in this edit model.
            Effect::EffectMenuDefine::setEditRequests(Menu::MenuBuilder::editRequests(menuTarget));
            services.filterMenu = Menu::MenuBuilder::filterMenuHook(menuTarget);
            services.switchMenu = Menu::MenuBuilder::switchMenuHook(menuTarget);
            // Input and output share one hook maker and differ only in the effect type passed to
            // it.
            services.inputMenu = Menu::MenuBuilder::inputOutputMenuHook(menuTarget, Effect::EffectBase::typeInput);
            services.outputMenu = Menu::MenuBuilder::inputOutputMenuHook(menuTarget, Effect::EffectBase::typeOutput);
            services.movementList = Menu::MenuBuilder::movementListHook(**s.effects);
            // One set of palettes for the colour rows' preset colours and the colour pane;
            // naming a swatch refreshes what the panes show of the preset colours.
            Edit::EditService* edit = &**s.edit;
            // The manager gets two functions: one shows an error text, the other wraps a change to
            // the palettes so that the panes are updated with it.
            s.palettes
                = std::make_unique<Effect::PaletteManager>([](const std::wstring& text) { Dialog::showError(text); },
                    [edit](const std::function<void()>& change) {
                        // The section is a local object, so it is still open while change() runs
                        // and closes when the function returns. Calling change() outside it would
                        // leave the change without the two updates asked for here.
                        Edit::UpdateSection section(*edit);
                        section.updateTimeSetting = true;
                        section.notifyObject = true;
                        change();
                    });
            // The palettes are loaded before the hooks and the pane receive the manager.
            s.palettes->reload();
            Dialog::SettingPaneHooks::install(services, s.input.get(), s.palettes.get());
            // The colour pane is looked up on each call, because a later step makes it and docking
            // replaces it. While there is none, the request is dropped.
            services.showColorPane = [&s](const std::shared_ptr<Edit::Object>& object, Effect::EffectItemColor& item) {
                if (s.colorSetting)
                    s.colorSetting->setTarget(object, &item, true);
            };
            // The time-control pane is made after this one; the rows reach it when they run.
            services.showTimeControl
                = [&s](const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item) {
                      if (s.timeSetting)
                          s.timeSetting->setTargetItem(object, item);
                  };
            services.timeControlChosen
                = [&s](const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item) {
                      if (s.timeSetting)
                          s.timeSetting->onTimeControlChosen(object, item);
                  };
            // From here on services is moved from; anything set on it below this line would not
            // reach the pane.
            s.settingPane = std::make_unique<Component::SettingPane>(std::move(services));
        },
        [&s] {
            // The pane goes first, since its services were given the preset manager and the
            // palettes. The edit requests are emptied last, because they are held by the effect
            // menus and not by the pane, so releasing the pane does not remove them.
            s.settingPane.reset();
            s.presets.reset();
            s.palettes.reset();
            Effect::EffectMenuDefine::setEditRequests({});
        });
    steps.add(
        "preview panes",
        [&s] {
            // Plain pointers are taken out of the holders for the callbacks below, so the sound
            // and module services must outlive the preview panes.
            Media::XAudio2Service* sound = &**s.sound;
            Plugin::ModuleService* modules = &**s.modules;
            // The services are given by position, so a new entry must go where PreviewServices
            // declares it. The video worker is dereferenced and must exist by now; the audio
            // worker and the player are passed as pointers.
            s.previewPanes = std::make_unique<Component::PreviewPanes>(Component::PreviewServices { **s.edit,
                **s.events, *s.videoWorker, s.audioWorker.get(), s.player.get(), s.anchors,
                &Setting::SettingService::getMainStore(), &settingsOf(s).styleConf, &settingsOf(s).system.systemConf,
                [sound](int volume) { sound->setVolume(volume); },
                [modules](const std::vector<std::wstring>& paths) { modules->requestInstall(paths); },
                [&s] {
                    // The settings are read when the dialog is asked for, not when the panes are
                    // built, so the dialog starts from the values of that moment.
                    auto& settings = settingsOf(s);
                    Dialog::GridDialog(
                        **s.edit, { settings.gridWidth, settings.gridHeight, settings.gridX, settings.gridY })
                        .build(dialogHost(s));
                },
                [&s] {
                    auto& settings = settingsOf(s);
                    Dialog::GridCameraDialog(**s.edit, { settings.gridStep, settings.gridRange }).build(dialogHost(s));
                },
                [&s] {
                    Dialog::LevelMeterDialog(s.player->levelMeterThresholdRed, s.player->levelMeterThresholdYellow)
                        .build(dialogHost(s));
                },
                [&s] { return s.timeline && s.timeline->view().separateVideoAudio.get() != 0; },
                &s.dialogs->commandDialogs() });
            // The focus object's anchors of the section at the cursor take the section
            // colours, as the setting pane shows that section.
            if (s.settingPane) {
                // This pointer is kept by both previews' anchors, so the setting pane must not be
                // replaced while the preview panes are in use.
                Component::SettingComponent* setting = &s.settingPane->pane();
                auto sectionView = [setting] {
                    // The first value is the section index, or -1 when the setting pane has no
                    // target. With a target and section 2 the pair starts with 2; once the target
                    // is gone it starts with -1, whatever sectionIndex still holds.
                    return std::pair { setting->target ? setting->sectionIndex : -1, int(setting->sectionViewMode) };
                };
                s.previewPanes->preview().anchors().sectionView = sectionView;
                s.previewPanes->scenePreview().anchors().sectionView = sectionView;
            }
            // A key pressed while an anchor is held: the nudge commands of the shortcut table.
            if (Window::ShortcutTable* table = s.shortcuts.get())
                s.previewPanes->preview().anchors().keyCommand
                    = [table](int virtualKey) { return table->findKeyCommand(virtualKey); };
            // A hidden preview asks for no frames; shown again, it asks for the cursor's.
            Component::PreviewEditComponent* preview = &s.previewPanes->preview();
            // Both preview pointers are kept in the visibility hooks and in the panes' recreate
            // functions, so the previews have to outlive the panes around them.
            Component::PreviewEditComponent* scenePreview = &s.previewPanes->scenePreview();
            // The title and the section name are kept as bare pointers for later rebuilds, so they
            // have to be literals or other text that lives as long as the pane. The placement is
            // kept by value, and a rebuild passes the same one again.
            buildWidgetPane(s, &ProgramState::previewPane, L"プレビュー編集", "Window.preview",
                { 0, 0, 0.75f, 0.55f, Window::DockedPane::centre, true }, &Component::PreviewPanes::previewWidget,
                preview, [preview](bool visible) { preview->setVisible(visible); });
            // The scene preview goes through the same builder with its own slot, widget and
            // visibility hook, so the two panes dock, float and hide independently.
            buildWidgetPane(s, &ProgramState::scenePreviewPane, L"シーンプレビュー", "Window.scene.preview",
                { 0, 0, 0.25f, 0.3f, Window::DockedPane::left, false }, &Component::PreviewPanes::scenePreviewWidget,
                scenePreview, [scenePreview](bool visible) { scenePreview->setVisible(visible); });
            // The panes' context menus end with the window-placement items of the pane
            // around them, whichever pane that is after a rebuild.
            s.previewPanes->preview().windowMenu = [&s](Window::BaseMenu& menu) {
                // The pane is looked up through s when the menu opens; a captured pane pointer
                // would go stale at the first rebuild. With no pane, the menu is left without the
                // placement items.
                if (s.previewPane)
                    s.previewPane->createWindowMenu(menu);
            };
            s.previewPanes->scenePreview().windowMenu = [&s](Window::BaseMenu& menu) {
                if (s.scenePreviewPane)
                    s.scenePreviewPane->createWindowMenu(menu);
            };
        },
        [&s] {
            // The two panes wrap widgets of s.previewPanes and reach its previews through plain
            // pointers, so they are released before it.
            s.scenePreviewPane.reset();
            s.previewPane.reset();
            s.previewPanes.reset();
        });
    // The builder fills s.layerSetting and is run again by the pane's recreate, so undoing the
    // step releases whichever pane is there at that time.
    steps.add(
        "layer setting pane", [&s] { buildLayerSetting(s); }, [&s] { s.layerSetting.reset(); });
    // Comes after the object setting pane's step, which makes the palettes both panes use. From
    // here on the colour rows' showColorPane hook finds a pane to show its target in.
    steps.add(
        "colour setting pane", [&s] { buildColorSetting(s); }, [&s] { s.colorSetting.reset(); });
    steps.add(
        "time-control pane",
        [&s] {
            // The movement parameters are made and loaded before the pane is built, so that the
            // pane can rely on them from its first moment.
            s.movementParams = std::make_unique<Effect::MovementParamsManager>(
                [](const std::wstring& text) { Dialog::postError(text); });
            s.movementParams->load();
            buildTimeSetting(s);
        },
        [&s] {
            // The reverse of the building order: the pane is released while the movement
            // parameters still exist.
            s.timeSetting.reset();
            s.movementParams.reset();
        });
    steps.add(
        "text setting pane", [&s] { buildTextSetting(s); }, [&s] { s.textSetting.reset(); });
    steps.add(
        "log pane", [&s] { buildLogPane(s); }, [&s] { s.logPane.reset(); });
    steps.add(
        "scene list pane", [&s] { buildSceneList(s); }, [&s] { s.sceneList.reset(); });
    steps.add(
        "object list pane", [&s] { buildObjectList(s); }, [&s] { s.objectList.reset(); });
    steps.add(
        "media explorer panes",
        [&s] {
            // Without a setting there is one explorer. A value of 3 makes panes with the indexes
            // 0, 1 and 2; zero or a negative value makes none, as the loop does not run.
            const int count = settingsOf(s).layout.getValue("ExplorerWindowNum").toInt(1);
            for (int index = 0; index < count; ++index) {
                // The index is what tells the explorers apart, since the other arguments are the
                // same for each of them.
                auto pane = std::make_unique<Component::ExplorerComponent>(
                    **s.windows, Setting::SettingService::getMainStore(), settingsOf(s).styleConf, index);
                pane->folders = Menu::EtcMenu::folders();
                pane->showError = [](const std::wstring& text) { Dialog::showError(text); };
                // Panes are appended in index order, so pane 0 stays at the front. The undo
                // function depends on this: it pops from the back and so releases pane 0 last, an
                // order that clearing the vector would not promise.
                s.explorers.push_back(std::move(pane));
            }
        },
        [&s] {
            // The first pane saves the bookmarks: the others go before it.
            while (!s.explorers.empty())
                s.explorers.pop_back();
        });
}

} // namespace App
