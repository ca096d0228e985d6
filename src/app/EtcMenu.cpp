#include "app/EtcMenu.h"

#include "app/MessageDialogs.h"
#include "catalogue/EffectService.h"
#include "foundation/FileName.h"
#include "foundation/Singleton.h"
#include "platform/gui/DesktopShell.h"
#include "ui/dialogs/ListViewDialog.h"

namespace Menu {

const std::vector<std::pair<std::wstring, std::wstring>>& EtcMenu::folders()
{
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
    // The plug-in list waits for the general plug-ins, which are not loaded yet.
    insertUnavailable(root, L"プラグイン情報");
    insertItem(root, L"スクリプト情報", [this] { showScriptInformation(); });
    insertSeparator(root);
    Window::MenuNode& data = insertSubMenu(root, L"アプリケーションデータ");
    for (const auto& [label, folder] : folders()) {
        const std::wstring path = folder;
        insertItem(data, label, [path] { openFolder(path); });
    }
    // No web site is known for the program: the sub-menu is greyed rather than empty.
    insertSubMenu(root, L"ウェブサイト");
    root.items.back().enabled = false;
    insertSeparator(root);
    insertItem(root, L"バージョン情報",
        [] { Dialog::showInformation(std::wstring(L"Vetrel Lumeda2 version ") + Dialog::versionTag); });
}

} // namespace Menu
