#include "app/EtcMenu.h"

#include "app/MessageDialogs.h"
#include "foundation/FileName.h"
#include "platform/gui/DesktopShell.h"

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

void EtcMenu::build()
{
    Window::MenuNode& root = menu();
    // The list dialog that shows them is not part of the program yet.
    insertUnavailable(root, L"プラグイン情報");
    insertUnavailable(root, L"スクリプト情報");
    insertSeparator(root);
    Window::MenuNode& data = insertSubMenu(root, L"アプリケーションデータ");
    for (const auto& [label, folder] : folders()) {
        const std::wstring path = folder;
        insertItem(data, label, [path] { openFolder(path); });
    }
    // No web address is known for the program; the sub-menu stays empty.
    insertSubMenu(root, L"ウェブサイト");
    insertSeparator(root);
    insertItem(root, L"バージョン情報",
        [] { Dialog::showInformation(std::wstring(L"Vetrel Lumeda2 version ") + Dialog::versionTag); });
}

} // namespace Menu
