#include "app/SettingMenu.h"

namespace Menu {

void SettingMenu::build()
{
    Window::MenuNode& root = menu();
    // Each item opens a dialog built with the dialog framework, which is not part of the
    // program yet: they are registered as commands (so that keys can be given to them)
    // and stay greyed until their dialogs exist.
    const wchar_t* const labels[] = { L"ショートカットキーの設定", L"オブジェクト追加メニューの設定",
        L"トラックバー移動メニューの設定", L"時間制御メニューの設定", L"プリセット色メニューの設定",
        L"フォントメニューの設定", L"入力プラグインの設定", L"バックアップ履歴の設定", L"キャッシュサイズの設定",
        L"ファイル出力の設定", L"共通操作の設定", L"画面の設定", L"ログの設定", L"言語の設定" };
    for (const wchar_t* label : labels)
        setEnable(insertCommand(root, label, 0, [] {}), [] { return false; });
    insertSeparator(root);
    // No general plug-in registers settings entries and no input plug-in with a settings
    // dialog is loaded yet, so the sub-menu is empty and greyed.
    insertSubMenu(root, L"プラグイン設定");
    root.items.back().enabled = false;
}

} // namespace Menu
