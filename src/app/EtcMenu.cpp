/*
 * Fills a menu whose items mostly do their work at the click: build() only stores callbacks, so
 * the information rows are fetched anew each time a list is shown. Plug-in rows come from a
 * callback in the menu context, script rows from the effect service, and both end in a list dialog
 * that takes rows of exactly two texts. The folder items carry a path variable, which is expanded
 * when the item is used.
 */
#include "app/EtcMenu.h"

#include "app/MessageDialogs.h"
#include "catalogue/EffectService.h"
#include "foundation/FileName.h"
#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"
#include "platform/gui/DesktopShell.h"
#include "platform/gui/Surface.h"
#include "ui/dialogs/ListViewDialog.h"
#include "window/WindowService.h"

namespace Menu {

const std::vector<std::pair<std::wstring, std::wstring>>& EtcMenu::folders()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const std::vector<std::pair<std::wstring, std::wstring>> list {
        { L"アプリケーションデータフォルダ", L"%AppData%\\" },
        { L"スクリプトフォルダ", L"%Script%\\" },
        { L"プラグインフォルダ", L"%Plugin%\\" },
        { L"図形ファイルフォルダ", L"%Figure%\\" },
        { L"遷移画像ファイルフォルダ", L"%Transition%\\" },
        { L"エイリアスファイルフォルダ", L"%Alias%\\" },
        { L"オブジェクトプリセットフォルダ", L"%Preset%\\" },
        { L"初期値・プリセットフォルダ", L"%Default%\\" },
        { L"バックアップファイルフォルダ", L"%Backup%\\" },
        { L"ログファイルフォルダ", L"%Log%\\" },
        { L"言語ファイルフォルダ", L"%Language%\\" },
    };
    return list;
}

void EtcMenu::showPluginInformation(std::vector<std::vector<std::wstring>> rows, Window::WindowService* windows)
{
    Dialog::ListViewDialog dialog(L"プラグイン情報");
    dialog.columns = { { L"プラグイン", 550 }, { L"種別", 150 } };
    // The sum of the two column widths, 550 + 150.
    dialog.size = 700;
    auto* translate = System::Singleton<Translate::TranslateService>::findInstance();
    for (auto& row : rows) {
        // Rows without an information text are not listed.
        if (row.size() != 2 || row[0].empty())
            continue;
        // Only the kind is translated; the information text stays as the plug-in gave it. The size
        // test above guarantees that row[1] exists.
        if (translate && Translate::TranslateService::isActive())
            row[1] = translate->find(Translate::TranslateService::Dialog, row[1].c_str());
        dialog.rows.push_back(std::move(row));
    }
    Dialog::DialogHost host;
    host.service = windows;
    // Without a window service the host keeps its default owner. The cast is unchecked, so the
    // native handle has to be a QWidget.
    if (windows)
        host.owner = static_cast<QWidget*>(windows->mainWindow().nativeHandle());
    dialog.build(host);
}

bool EtcMenu::openFolder(const std::wstring& folder)
{
    return Platform::Gui::DesktopShell::openLocalPath(System::FileName::expanded(folder));
}

void EtcMenu::showScriptInformation()
{
    Dialog::ListViewDialog dialog(L"スクリプト情報");
    dialog.columns = { { L"スクリプト情報", 550 }, { L"種別", 150 } };
    dialog.size = 700;
    dialog.rows = scriptInformationRows();
    dialog.build(dialogHost());
}

std::vector<std::vector<std::wstring>> EtcMenu::scriptInformationRows()
{
    // Without an effect service the result is empty, and the dialog opens with no rows.
    std::vector<std::vector<std::wstring>> rows;
    auto* effects = System::Singleton<Effect::EffectService>::findInstance();
    if (!effects)
        return rows;
    // A row that does not fill both columns is left out.
    for (auto& row : effects->getScriptInformationList())
        if (row.size() == 2)
            rows.push_back(std::move(row));
    return rows;
}

void EtcMenu::build()
{
    Window::MenuNode& root = menu();
    // The callback is tested once, while the menu is built; the item keeps its own copy of it.
    if (context_.pluginInformation)
        insertItem(root, L"プラグイン情報", [list = context_.pluginInformation, windows = context_.windows] {
            showPluginInformation(list(), windows);
        });
    else
        insertUnavailable(root, L"プラグイン情報");
    insertItem(root, L"スクリプト情報", [this] { showScriptInformation(); });
    insertSeparator(root);
    Window::MenuNode& data = insertSubMenu(root, L"アプリケーションデータ");
    for (const auto& [label, folder] : folders()) {
        // Before C++20 a lambda cannot capture a structured binding by name, hence the named copy.
        const std::wstring path = folder;
        insertItem(data, label, [path] { openFolder(path); });
    }
    // No web site is known for the program: the sub-menu is greyed rather than empty.
    insertSubMenu(root, L"ウェブサイト");
    // back() is the sub-menu just added, so this has to stay before the next separator is
    // inserted.
    root.items.back().enabled = false;
    insertSeparator(root);
    insertItem(root, L"バージョン情報",
        [] { Dialog::showInformation(std::wstring(L"Vetrel Lumeda2 version ") + Dialog::versionTag); });
}

} // namespace Menu
