// The input and output services, the shell dialogs, the script engines and the plug-ins; the
// plug-in folders are read only after the dialogs exist, since an untrusted plug-in is asked about.
#include "app/PluginSteps.h"

#include <memory>

#include "app/FileInputRules.h"
#include "app/LateFrameSource.h"
#include "app/LateModuleDialogs.h"
#include "app/LifeCycle.h"
#include "app/MessageDialogs.h"
#include "app/PluginMenus.h"
#include "app/PluginWindowPane.h"
#include "app/ProgramState.h"
#include "catalogue/EffectService.h"
#include "catalogue/InputSources.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/EventService.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/SoundFilePlayer.h"
#include "platform/gui/Surface.h"
#include "plugin/CommonPluginService.h"
#include "plugin/FilterPluginEffect.h"
#include "plugin/FilterPluginService.h"
#include "plugin/InputService.h"
#include "plugin/ModuleService.h"
#include "plugin/OutputService.h"
#include "plugin/ScriptModuleBridge.h"
#include "plugin/ScriptModuleService.h"
#include "script/ScriptHostHooks.h"
#include "script/ScriptService.h"
#include "ui/dialogs/ShellDialogs.h"
#include "ui/dialogs/ShellModuleDialogs.h"
#include "ui/timeline/EditComponent.h"
#include "window/TrayNotice.h"
#include "window/WindowFooter.h"
#include "window/WindowService.h"

namespace App {

namespace {

// Copies the current scene's values into a format that stands on its own, so later edits to the
// scene do not alter it. With no current scene the result is a default-constructed format.
Plugin::OutputFile::SceneFormat currentSceneFormat(Edit::EditService& edit)
{
    Plugin::OutputFile::SceneFormat format;
    if (auto scene = edit.currentScene()) {
        format.videoRate = scene->videoRate;
        format.videoScale = scene->videoScale;
        format.width = scene->width;
        format.height = scene->height;
        format.audioRate = scene->audioRate;
        format.lastFrame = scene->lastFrame;
        format.rangeStart = scene->rangeStart;
        format.rangeEnd = scene->rangeEnd;
        format.cursorFrame = scene->cursorFrame;
    }
    return format;
}

} // namespace

// The order of the steps is part of their logic: services come first, then the dialogs that can
// ask the user, then the plug-in folders. A step given only one function has nothing of its own to
// undo, since what it registers is held by services that other steps release.
void addPluginSteps(LifeCycle& steps, ProgramState& s)
{
    // Before any plug-in folder is read: the plug-in whose call the last run ended stays out.
    steps.add(
        "ended plug-in call", [&s] { s.endedCall = EndedPluginCall::take(); }, [&s] { s.endedCall.reset(); });
    steps.add(
        "input service",
        [&s] {
            // Its plug-in folder is read once the trust question can be shown.
            Plugin::InputService::Hooks hooks;
            hooks.showError = [](const std::string& text) { Dialog::showError(text); };
            s.input = std::make_unique<Plugin::InputService>(Setting::SettingService::getMainStore(), hooks);
        },
        [&s] { s.input.reset(); });
    steps.add(
        "output service",
        [&s] {
            Plugin::OutputService::Shell shell;
            // The two flags have opposite senses: locked = true becomes setInputEnabled(false).
            // Without a window service the call does nothing.
            shell.setInputLock = [](bool locked) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                    windows->setInputEnabled(!locked);
            };
            // An empty detail is passed on as a null pointer. Otherwise the footer gets the
            // address of the caller's string, which is only sure to be valid during this call.
            shell.setStatus = [](const std::wstring& status, const std::wstring& detail, float progress) {
                if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                    windows->footer().setStatus(status, detail.empty() ? nullptr : &detail, progress);
            };
            shell.notifyOutputComplete = [] { Window::TrayNotice::showFileOutputComplete(); };
            shell.showError = [](const std::string& text) { Dialog::showError(text); };
            shell.askAbort = [](const std::wstring& question) { return Dialog::showConfirm(question, false); };
            // An empty path is the answer for a cancelled dialog, so the caller has to test for it
            // before writing.
            shell.context.askSavePath = [](const Plugin::OutputPlugin::SavePathRequest& request) {
                std::wstring path;
                // The row for the plug-in's settings is passed only if the request brings a
                // changeSetting. It is a local object, and the dialog uses it by pointer while the
                // call lasts.
                const Dialog::SaveSettingRow row { request.settingText, request.changeSetting };
                if (!Dialog::showSaveFileDialog(path, { { request.filter, request.pattern } }, request.title, true,
                        true, request.changeSetting ? &row : nullptr))
                    return std::wstring();
                return path;
            };
            // The edit service is looked up at the time of the question, so the format is that of
            // the scene then current. Without a service a default format is returned.
            shell.context.scene = [] {
                auto* edit = System::Singleton<Edit::EditService>::findInstance();
                return edit ? currentSceneFormat(*edit) : Plugin::OutputFile::SceneFormat {};
            };
            shell.context.source = s.frames;
            shell.context.messageBox = [](const std::wstring& text, bool question) {
                // A question returns the user's answer. Plain information has no answer, so it
                // reports true once it has been shown.
                if (question)
                    return Dialog::showConfirm(text, false);
                Dialog::showInformation(text);
                return true;
            };
            // The sound of a finished export plays on while the program goes on; a file that
            // does not play is logged as the failure it is and spoils nothing.
            auto sound = std::make_shared<Platform::Audio::SoundFilePlayer>();
            // The shared pointer is captured so that the player lives as long as this function. A
            // player local to the call would be destroyed on return, while the sound is meant to
            // play on.
            shell.playSound = [sound](const std::wstring& file) {
                try {
                    sound->play(System::toNarrow(System::FileName::expanded(file)));
                } catch (const Platform::Audio::AudioError& error) {
                    // The audio error is turned into the program's own exception and keeps its
                    // code and text, so the caller handles a single kind of failure.
                    throw System::Exception::fromCode(
                        "PlaySound", "Plugin::OutputService::outputFileEnd", error.code(), error.what());
                }
            };
            // Read at the time of the call, so a changed setting applies to the next export. Empty
            // text is returned when there is no edit service.
            shell.completeSoundFile = [] {
                auto* edit = System::Singleton<Edit::EditService>::findInstance();
                return edit ? edit->outputCompleteSoundFile.get() : std::wstring();
            };
            // Its plug-in folder is read once the trust question can be shown.
            s.output = std::make_unique<System::Singleton<Plugin::OutputService>::Hold>(
                std::move(shell), &Setting::SettingService::getMainStore());
        },
        [&s] { s.output.reset(); });
    steps.add(
        "shell dialogs",
        [&s] {
            Dialog::ShellDialogs::Services services;
            services.host.service = &**s.windows;
            // The cast from the native handle is not checked at run time, so this relies on the
            // main window's handle being a QWidget.
            services.host.owner = static_cast<QWidget*>((*s.windows)->mainWindow().nativeHandle());
            services.showError = [](const std::wstring& text) { Dialog::showError(text); };
            services.askOkCancel = [](const std::wstring& text) { return Dialog::showConfirm(text, false); };
            // The effect service is made after the dialogs, so it is looked up on each call; until
            // it exists the list is empty.
            services.aliasLabels = [&s] {
                std::vector<std::wstring> labels;
                if (s.effects)
                    for (const wchar_t* label : (*s.effects)->getLabelList())
                        labels.emplace_back(label);
                return labels;
            };
            s.dialogs = std::make_unique<Dialog::ShellDialogs>(std::move(services));
            // The output service was made in an earlier step without its dialogs and receives them
            // here, before its plug-in folder is read.
            s.dialogs->installOutputDialogs(**s.output);
            // s.moduleDialogs exists before the real dialogs do. From here on its target leads to
            // them, which is what lets the trust question be shown in the next step.
            s.moduleDialogs->target = s.dialogs->moduleDialogs();
        },
        [&s] {
            // The target is emptied first, so that s.moduleDialogs does not lead to dialogs that
            // are being released.
            s.moduleDialogs->target.reset();
            s.dialogs.reset();
        });
    // The plug-in folders are read only now: a plug-in the user has not trusted yet is
    // asked about, and its question needs the dialogs.
    steps.add("input and output plug-ins", [&s] {
        // One check serves both services. The sub-folder is empty because these plug-ins are
        // looked up by name alone; script modules pass theirs.
        auto trusted
            = [&s](const std::wstring& name) { return moduleTrusted(s, name, L"", Plugin::ModuleService::typePlugin); };
        s.input->registerPluginFolder(L"%Plugin%", trusted);
        (*s.output)->registerPluginFolder(L"%Plugin%", trusted);
    });
    steps.add(
        "script service",
        [&s] {
            // Set before the engines are registered, so that an error raised during registration
            // is already shown to the user.
            Plugin::ScriptService::setErrorReporter([](const std::string& text) { Dialog::showError(text); });
            s.scripts = std::make_unique<System::Singleton<Plugin::ScriptService>::Hold>();
            (*s.scripts)->registerEngines();
            (*s.scripts)->setDefault();
            // Before the effect service: the script control takes its engine when its
            // prototype is made there.
            s.scriptHooks = std::make_unique<Plugin::ScriptHostHooks>(**s.scripts);
        },
        [&s] {
            // The hooks were built on the script service and go before it. The error reporter is
            // static and would outlast the service, so it is cleared separately at the end.
            s.scriptHooks.reset();
            s.scripts.reset();
            Plugin::ScriptService::setErrorReporter({});
        });
    steps.add(
        "filter plug-ins",
        [&s] {
            s.filterPlugins = std::make_unique<Plugin::FilterPluginService>(
                [](const std::wstring& text) { Dialog::showError(text); });
            s.filterPlugins->registerPluginFolder(L"%Plugin%", [&s](const std::wstring& name) {
                return moduleTrusted(s, name, L"", Plugin::ModuleService::typePlugin);
            });
        },
        [&s] { s.filterPlugins.reset(); });
    steps.add(
        "script modules",
        [&s] {
            s.scriptModules = std::make_unique<Plugin::ScriptModuleService>(
                [](const std::wstring& text) { Dialog::showError(text); });
            // Unlike the plug-in scans, this one also hands over the sub-folder, and the module is
            // checked as a script and not as a plug-in.
            s.scriptModules->scan(L"%Script%", [&s](const std::wstring& name, const std::wstring& subFolder) {
                return moduleTrusted(s, name, subFolder, Plugin::ModuleService::typeScript);
            });
            // The bridge refers to the script module service and is installed only after the scan,
            // so scripts meet a service whose modules are already loaded.
            Plugin::ScriptModuleLink::install(std::make_shared<Plugin::ScriptModuleBridge>(*s.scriptModules));
        },
        [&s] {
            // The link is taken away before the service, because the bridge keeps a reference to
            // it.
            Plugin::ScriptModuleLink::install(nullptr);
            s.scriptModules.reset();
        });
    steps.add(
        "general plug-ins",
        [&s] {
            Plugin::CommonPluginService::Services services;
            // These are plain pointers and own nothing, so the event, input, output and script
            // module services must outlive the general plug-ins.
            services.events = &**s.events;
            services.input = s.input.get();
            services.output = &**s.output;
            services.scriptModules = s.scriptModules.get();
            services.showError = [](const std::string& text) { Dialog::showError(text); };
            services.mainWindow
                = [&s] { return App::PluginWindowPane::nativeWindowOf((*s.windows)->mainWindow().nativeHandle()); };
            services.adoptWindow = [&s](const Plugin::CommonPluginService::WindowClientRequest& request) {
                s.pluginPanes.push_back(std::make_unique<App::PluginWindowPane>(
                    **s.windows, request, [&s](const Plugin::CommonPlugin::ConfigEntry& entry) {
                        // The command is run by index, so the entry has to be found in the list
                        // again. It matches by address or by callback, which also finds an entry
                        // that was copied. For a match at the second place, index 1 is run and the
                        // search ends; without a match nothing happens.
                        const auto& entries = s.generalPlugins->configMenus();
                        for (size_t i = 0; i < entries.size(); ++i)
                            if (&entries[i] == &entry || entries[i].callback == entry.callback)
                                return Menu::PluginMenus::runShowingFailure(
                                    *s.generalPlugins, &Plugin::CommonPluginService::configMenuCallback, int(i));
                    }));
            };
            // The file rules are looked up on each call; as long as there are none, no file counts
            // as an object file.
            services.isObjectFile
                = [&s](const std::wstring& file) { return s.fileRules && s.fileRules->isObjectFile(file); };
            // The timeline as it is when the plug-in asks (it is rebuilt on docking).
            services.timeline.scrollTo = [&s](int layer, int frame) {
                if (s.timeline)
                    s.timeline->view().setFrameRangeView(layer, frame);
            };
            services.timeline.layerFrameAt = [&s](bool screen, int x, int y, int& layer, int& frame) {
                // Without a timeline the result is false and layer and frame keep the values the
                // caller gave them, so the result has to be tested first.
                return s.timeline && s.timeline->layerFrameAt(screen, x, y, layer, frame);
            };
            services.timeline.selectFrameRange = [&s](int start, int end) {
                if (s.timeline)
                    s.timeline->view().setSelectedFrameRange(start, end);
            };
            services.timeline.visible = [&s](int& frames, int& layers) {
                // Without a timeline both counts stay as the caller set them, so the caller should
                // give them a starting value.
                if (s.timeline) {
                    frames = s.timeline->view().visibleFrames;
                    layers = s.timeline->view().visibleLayers;
                }
            };
            // A filter plug-in a general plug-in hands over joins those loaded from files.
            services.registerFilter = [&s](FILTER_PLUGIN_TABLE* table, const std::wstring&) {
                // The table is registered directly and the second argument is not used. With no
                // filter plug-in service the table is ignored.
                if (s.filterPlugins)
                    s.filterPlugins->registerPlugin(table);
            };
            // Stored in s before the scan starts, so the hooks above that go through
            // s.generalPlugins find it even if a plug-in calls them while it is being loaded.
            s.generalPlugins = std::make_unique<Plugin::CommonPluginService>(std::move(services));
            s.generalPlugins->scan(L"%Plugin%", [&s](const std::wstring& name) {
                return moduleTrusted(s, name, L"", Plugin::ModuleService::typePlugin);
            });
            // Filter plug-ins' buttons edit the project through the same edit section.
            Plugin::FilterPluginEffect::setEditSectionRunner([&s](void (*callback)(EDIT_SECTION*)) {
                // The runner is held outside this step's objects, so it checks that the service is
                // still there before using it.
                if (s.generalPlugins)
                    s.generalPlugins->callEditSection(callback);
            });
        },
        [&s] {
            // The runner goes first: it captures s and would otherwise remain callable while the
            // panes and the service are being released.
            Plugin::FilterPluginEffect::setEditSectionRunner(nullptr);
            // The panes let go of the plug-ins' windows before the plug-ins are unloaded.
            s.pluginPanes.clear();
            s.generalPlugins.reset();
        });
    // Comes after all plug-in scans, since the general plug-ins are handed the input service as
    // well and may still add to it.
    steps.add("input extension list", [&s] {
        // The type list is refreshed before the three filters are read, so that the filters handed
        // to the effects reflect the plug-ins now registered.
        s.input->updateExtTypeList();
        // The effects' file items and scripts tell media files by these.
        Effect::InputSources::setFileFilters(
            { s.input->videoFilter(), s.input->audioFilter(), s.input->imageFilter() });
    });
}

} // namespace App
