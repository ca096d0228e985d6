// Trust confirmation dialog.
#include "ui/dialogs/ConfirmTrustModule.h"

#include "ui/dialogs/DialogItemConfirmButton.h"
#include "ui/dialogs/DialogItemMargin.h"
#include "ui/dialogs/DialogItemStatic.h"

namespace Dialog {
namespace {

DialogItemStatic* warningLine(DialogTemplate& dialog, const std::wstring& text)
{
    auto* line = dialog.addItem(std::make_unique<DialogItemStatic>(text));
    // Set through the returned pointer after the dialog has taken the item, but before create
    // runs.
    line->warningIcon = true;
    return line;
}

} // namespace

// The common end of both dialogs. It is called after the file rows are added, so that the warning,
// the note and the button follow them, and before create.
void ConfirmTrustModule::addWarning(const std::wstring& note, const std::wstring& cancelText)
{
    addItem(std::make_unique<DialogItemMargin>(8));
    addItem(std::make_unique<DialogItemStatic>(
        L"プラグインやスクリプトは有用ですがマルウェア等のプログラムが含まれるリスクがあります"));
    addItem(std::make_unique<DialogItemStatic>(L"信頼できる開発元から提供されていることを確認して使用してください"));
    addItem(std::make_unique<DialogItemMargin>(4));
    addItem(std::make_unique<DialogItemStatic>(note))->bold = true;
    addItem(std::make_unique<DialogItemMargin>(8));
    addItem(std::make_unique<DialogItemConfirmButton>(*this, cancelText));
    buttonMode = 3;
}

bool ConfirmTrustModule::build(
    const std::vector<std::wstring>& fileNames, QWidget* owner, Window::WindowService* service)
{
    items.clear();
    warningLine(*this, L"下記のプラグインまたはスクリプトのファイルをインストールします");
    addItem(std::make_unique<DialogItemMargin>(4));
    // Built apart from the dialog because addItem takes ownership: columns and rows are filled in
    // first, and list is empty after the move.
    auto list = std::make_unique<DialogItemListView<PackageFileView>>();
    list->height = 128;
    list->columnHeaders = false;
    list->addColumn(L"", 0);
    // Each row keeps a reference to its name, not a copy. The loop must therefore bind to the
    // vector's own strings, and fileNames has to live as long as the rows are read; a by-value
    // loop variable would leave them dangling.
    for (const auto& name : fileNames)
        list->addRow(std::make_unique<PackageFileView>(name));
    addItem(std::move(list));
    addWarning(L"※インストール後にアプリケーションを再起動します", L"インストールしない");
    return create(0, owner, service);
}

// The install flag picks the heading, the note and the label of the declining button together.
// When it is false, the file is already in place, so the note tells the user to delete it if
// unwanted instead of announcing a restart.
bool ConfirmTrustModule::buildSingle(
    const std::wstring& fileName, bool install, QWidget* owner, Window::WindowService* service)
{
    items.clear();
    warningLine(*this,
        install ? L"下記のプラグインまたはスクリプトのファイルをインストールします"
                : L"下記のプラグインまたはスクリプトのファイルが追加されています");
    addItem(std::make_unique<DialogItemMargin>(4));
    auto* name = addItem(std::make_unique<DialogItemStatic>(fileName));
    name->border = true;
    name->bold = true;
    addWarning(
        install ? L"※インストール後にアプリケーションを再起動します" : L"※使用しない場合はファイルを削除してください",
        install ? L"インストールしない" : L"使用しない");
    return create(0, owner, service);
}

} // namespace Dialog
