// The menus, the unfinished-run check, the layout and the application-begin callbacks; the
// menus reach every pane and service, and the begin callbacks open the first project.
#include "app/MenuSteps.h"

#include <string>
#include <vector>

#include "app/LifeCycle.h"
#include "app/MenuSet.h"
#include "app/MessageDialogs.h"
#include "app/ProgramState.h"
#include "app/SessionMarker.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "effect/palette/PaletteManager.h"
#include "effect/preset/MovementParamsManager.h"
#include "foundation/EventService.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/Surface.h"
#include "plugin/CommonPluginService.h"
#include "plugin/ExternalOutputPlugin.h"
#include "plugin/FilterPluginService.h"
#include "plugin/InputService.h"
#include "plugin/ModuleService.h"
#include "plugin/OutputService.h"
#include "plugin/ScriptModule.h"
#include "plugin/ScriptModuleService.h"
#include "render/MoviePlayerService.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/preview/PreviewPanes.h"
#include "ui/timeline/EditComponent.h"
#include "window/ShortcutTable.h"
#include "window/WindowFooter.h"
#include "window/WindowService.h"

namespace App {
namespace {

// A value of the user's conf file that could not be read runs on the shipped one; a user
// who edited the file would otherwise see the edit ignored with no word. Told once, in the
// status bar (where it stays until the next status), naming the value and the one used; the
// log holds every one. Not a box: nothing must wait for an answer while the program starts.
void tellUnreadableConfValues(const Setting::SettingService& settings, Window::WindowFooter& footer)
{
    std::vector<const std::string*> values;
    for (const auto* conf : { &settings.system.systemConf, &settings.styleConf, &settings.effectConf })
        for (const std::string& text : conf->unreadable)
            values.push_back(&text);
    if (values.empty())
        return;
    std::wstring text = Translate::TranslateService::shown(Translate::TranslateService::Message,
                            L"設定ファイルの値が読み込めないため既定値を使用します")
        + L": " + System::toWide(*values.front());
    if (values.size() > 1)
        text += L" (+" + std::to_wstring(values.size() - 1) + L")";
    footer.setStatus(text);
}

// The plug-in information list: every loaded reader, writer, script module and general
// plug-in with its information text and kind, in each service's order.
std::vector<std::vector<std::wstring>> pluginInformationRows(ProgramState& s)
{
    std::vector<std::vector<std::wstring>> rows;
    if (s.input)
        for (const auto& reader : s.input->readers())
            rows.push_back({ reader->information(), L"入力プラグイン" });
    if (s.output)
        for (const auto& writer : (*s.output)->plugins())
            if (auto* external = dynamic_cast<const Plugin::ExternalOutputPlugin*>(writer.get()))
                rows.push_back({ external->information(), L"出力プラグイン" });
    if (s.filterPlugins)
        for (const auto& plugin : s.filterPlugins->plugins())
            rows.push_back({ plugin->information(), L"フィルタプラグイン" });
    if (s.scriptModules)
        for (const Plugin::ScriptModule* module : s.scriptModules->modules())
            rows.push_back({ module->information(), L"スクリプトモジュール" });
    if (s.generalPlugins)
        for (const auto& plugin : s.generalPlugins->plugins())
            rows.push_back({ plugin->information(), L"汎用プラグイン" });
    return rows;
}

} // namespace

void addMenuSteps(LifeCycle& steps, ProgramState& s)
{
    steps.add(
        "menus",
        [&s] {
            Menu::MenuContext context;
            context.menus = &(*s.windows)->menus();
            context.shortcuts = s.shortcuts.get();
            context.edit = &**s.edit;
            context.commands = s.commands.get();
            context.output = &**s.output;
            context.input = s.input.get();
            context.player = s.player.get();
            context.settings = &settingsOf(s);
            context.windows = &**s.windows;
            context.timeline = [&s] { return s.timeline.get(); };
            context.plugins = s.generalPlugins.get();
            context.pluginInformation = [&s] { return pluginInformationRows(s); };
            context.copyFrame = [&s](bool withAlpha) {
                if (s.previewPanes)
                    s.previewPanes->preview().copyFrameToClipboard(withAlpha);
            };
            context.preview = [&s] { return s.previewPanes ? &s.previewPanes->preview() : nullptr; };
            context.scenePreview = [&s] { return s.previewPanes ? &s.previewPanes->scenePreview() : nullptr; };
            context.palettes = [&s] { return s.palettes.get(); };
            context.movementParams = [&s] { return s.movementParams.get(); };
            context.closeMainWindow = [] {
                Platform::Gui::MainLoop::post([] {
                    if (auto* windows = System::Singleton<Window::WindowService>::findInstance())
                        windows->mainWindow().close();
                });
            };
            s.menus = std::make_unique<Menu::MenuSet>(context);
            s.menus->build();
            (*s.windows)->changeLanguage(*s.shortcuts);
            // A language switch empties the menus and builds them again in the new language.
            (*s.translate)->setReloadHandler([&s] { (*s.windows)->changeLanguage(*s.shortcuts); });
            (*s.translate)->setMessageHandler([](const std::wstring& text, const std::wstring&) {
                Dialog::showInformation(text);
            });
        },
        [&s] {
            (*s.translate)->setMessageHandler({});
            (*s.translate)->setReloadHandler({});
            s.menus.reset();
        });
    steps.add(
        "unfinished run check",
        [&s] {
            Edit::EditService& edit = **s.edit;
            s.session = std::make_unique<SessionMarker>(
                System::FileName::expanded(L"%AppData%"), System::FileName::expanded(L"%Backup%"), edit.recoverFile(),
                [&edit](pid_t pid) { return edit.recoverCopyFile(pid); },
                [](const std::string& name) { return static_cast<pid_t>(Edit::EditService::recoverCopyOwner(name)); });
            s.session->begin();
        },
        [&s] {
            s.session->end();
            s.session.reset();
        });
    steps.add("module trust file", [&s] { (*s.modules)->saveTrustFile(); });
    steps.add("layout", [&s] {
        (*s.windows)->updateLayout();
        s.timeline->view().refreshScene();
        (*s.windows)->footer().setStatus(L"");
        System::Log::info("main", "main window opened");
    });
    steps.add("application begin", [&s] {
        (*s.events)->applicationBegin.notify();
        // After the start-up project was opened, whose loading clears the status bar.
        tellUnreadableConfValues(settingsOf(s), (*s.windows)->footer());
        // Said where it stays in sight, whether or not work was offered back.
        if (s.endedCall)
            (*s.windows)
                ->footer()
                .setStatus(System::formatString(
                    Translate::TranslateService::shownPattern(Translate::TranslateService::Message,
                        L"%ls は前回応答しなかったため今回は読み込んでいません（次回の起動で読み込みます）")
                        .c_str(),
                    s.endedCall->pluginName().c_str()));
    });
}

} // namespace App
