/*
 * Fills a menu with the project commands, two project histories, the output writers, the plug-in
 * lists and the items that quit. The callbacks keep plain pointers to the services of the menu
 * context, which therefore have to outlive the menu. New, open and close first let the edit
 * service confirm that the current project may go, and do nothing when it refuses. The history and
 * writer names are supplied by callbacks rather than fixed here.
 */
#include "app/FileMenu.h"

#include "app/MessageDialogs.h"
#include "app/PluginMenus.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"
#include "plugin/OutputService.h"

namespace Menu {
namespace {

// Turns the history's pointers into texts of their own, so a path passed to loadProject stays
// valid even if loading changes the history. No entry may be null.
std::vector<std::wstring> copyList(const std::vector<const std::wstring*>& list)
{
    std::vector<std::wstring> texts;
    for (const std::wstring* entry : list)
        texts.push_back(*entry);
    return texts;
}

} // namespace

void FileMenu::newProject()
{
    Edit::EditService& edit = *context_.edit;
    if (!edit.confirmSaveProject())
        return;
    Edit::SceneSettings initial;
    Setting::SettingService* settings = context_.settings;
    // Without a setting service the scene keeps its default values and nothing is remembered
    // afterwards.
    if (settings) {
        initial.width = settings->projectWidth;
        initial.height = settings->projectHeight;
        initial.videoRate = settings->projectVideoRate;
        initial.videoScale = settings->projectVideoScale;
        initial.audioRate = settings->projectAudioRate;
    }
    initial.hasName = false;
    if (!edit.createProject(initial) || !settings)
        return;
    // The next new project starts from this one's settings.
    if (auto root = edit.findScene(0)) {
        // Read from the scene that was created, not from the values offered: if 1920 was offered
        // as the width and the project was created with 1280, the next one is offered 1280. A
        // creation that did not happen leaves the settings as they were.
        settings->projectWidth = root->width;
        settings->projectHeight = root->height;
        settings->projectVideoRate = root->videoRate;
        settings->projectVideoScale = root->videoScale;
        settings->projectAudioRate = root->audioRate;
    }
}

void FileMenu::openProject()
{
    Edit::EditService& edit = *context_.edit;
    if (!edit.confirmSaveProject())
        return;
    // A copy, so that choosing a file does not touch the open project's path; the dialog starts
    // from it.
    std::wstring path = edit.project.path;
    if (Dialog::showOpenFileDialog(path, Dialog::projectFilters()))
        edit.loadProject(path, false, true, false);
}

void FileMenu::build()
{
    Window::MenuNode& root = menu();
    Edit::EditService* edit = context_.edit;
    insertCommand(root, L"プロジェクトを新規作成", 0x404E, [this] { newProject(); });
    insertCommand(root, L"プロジェクトを開く", 0x404F, [this] { openProject(); });
    insertCommand(root, L"プロジェクトを閉じる", 0, [edit] {
        if (edit->confirmSaveProject())
            edit->clearProject();
    });
    Window::MenuNode& recent = insertSubMenu(root, L"最近使ったプロジェクト");
    context_.menus->addItemList(
        recent, historyIds,
        [edit](int index) {
            // The history is read again at the click and the index checked against it, as the list
            // has room for 100 entries and the history may hold fewer. With 3 files, index 2 loads
            // the third and index 3 does nothing.
            auto files = copyList(edit->projectHistory.getFileList());
            if (size_t(index) < files.size())
                edit->loadProject(files[size_t(index)], true, true, false);
        },
        [edit] { return copyList(edit->projectHistory.getFileList()); });
    Window::MenuNode& backups = insertSubMenu(root, L"バックアップしたプロジェクト");
    context_.menus->addItemList(
        backups, historyIds,
        [edit](int index) {
            // Works as the recent list does, but on the backup history, and it is the one place
            // here that passes true as loadProject's last argument.
            auto files = copyList(edit->backupHistory.getFileList());
            if (size_t(index) < files.size())
                edit->loadProject(files[size_t(index)], true, true, true);
        },
        [edit] { return copyList(edit->backupHistory.getFileList()); });
    insertSeparator(root);
    insertCommand(root, L"プロジェクトを保存", 0x4053, [edit] { edit->saveCurrentProject(); });
    insertCommand(root, L"プロジェクトを別名で保存", 0x6053, [edit] { edit->saveProjectAs(); });
    insertSeparator(root);

    Window::MenuNode& output = insertSubMenu(root, L"ファイル出力");
    Plugin::OutputService* writers = context_.output;
    // No output service counts as no writers; the sub-menu then stays without entries. The count
    // is taken once, while the menu is built.
    const int writerCount = writers ? int(writers->plugins().size()) : 0;
    if (writerCount > 0) {
        auto& list = context_.menus->addItemList(
            output, writerCount, [writers](int index) { writers->outputFile(index); },
            [writers] {
                std::vector<std::wstring> names;
                auto* translate = System::Singleton<Translate::TranslateService>::findInstance();
                // The names keep the order of plugins(), since the index of the chosen entry goes
                // to outputFile as it is.
                for (auto& plugin : writers->plugins())
                    names.push_back(translate ? translate->translate(plugin->name()) : plugin->name());
                return names;
            });
        PluginMenus::fillOnce(context_, list, L"ファイル出力");
    }
    // The lists of general plug-ins, only when they registered entries.
    if (Plugin::CommonPluginService* plugins = context_.plugins) {
        // Tested before the sub-menu is inserted, so that no empty one appears.
        if (!plugins->importMenus().empty())
            PluginMenus::addList(context_, insertSubMenu(root, L"インポート"), L"インポート", plugins->importMenus(),
                &Plugin::CommonPluginService::importMenuCallback);
        if (!plugins->exportMenus().empty())
            PluginMenus::addList(context_, insertSubMenu(root, L"エクスポート"), L"エクスポート",
                plugins->exportMenus(), &Plugin::CommonPluginService::exportMenuCallback);
    }
    insertSeparator(root);
    // The save has to come before the window is closed. Without a close callback the item only
    // saves.
    insertCommand(root, L"プロジェクトを保存して終了", 0, [this, edit] {
        edit->saveCurrentProject();
        if (context_.closeMainWindow)
            context_.closeMainWindow();
    });
    // Asks nothing itself; the closing is left to the context's callback.
    insertCommand(root, L"終了", 0, [this] {
        if (context_.closeMainWindow)
            context_.closeMainWindow();
    });
}

} // namespace Menu
