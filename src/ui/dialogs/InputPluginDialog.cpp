// Input plug-in dialog.
#include "ui/dialogs/InputPluginDialog.h"
#include "ui/dialogs/ListViewWidth.h"

#include <QTableView>

#include <cwctype>

#include "foundation/FileName.h"
#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"
#include "plugin/InputPlugin.h"
#include "plugin/InputService.h"
#include "window/PopupMenu.h"
#include "window/dialog/DialogItemText.h"

namespace Dialog {
namespace {

// Lists the input readers in a reorderable table whose second column edits their extensions. Each
// row works on its own copy of the extension text, so neither moving rows nor editing cells
// touches a reader. After OK, build walks the final row order, gives each reader its priority and
// extensions, and then refreshes the caches and the extension list that depend on them. The
// context menu moves rows, restores default extensions and opens a reader's own settings; that
// last one acts at once, whether or not OK follows.
std::wstring translated(const std::wstring& name)
{
    return Translate::TranslateService::shown(Translate::TranslateService::Name, name);
}

// The comma is added only once text is non-empty, so "avi" and "mp4" give "avi,mp4" and leading
// empty entries leave no comma.
std::wstring joined(const std::vector<std::wstring>& list)
{
    std::wstring text;
    for (const auto& entry : list)
        text += (text.empty() ? L"" : L",") + entry;
    return text;
}

} // namespace

// Drops other characters without replacing them and keeps the case: ".AVI, .mp4" becomes
// "AVI,mp4". Only a comma separates extensions.
std::wstring InputPluginDialog::filterExtensions(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text)
        if ((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L',' || c == L'_'
            || c == L'-')
            out.push_back(c);
    return out;
}

std::wstring InputPluginDialog::defaultExtensions(const Plugin::InputPlugin& reader)
{
    return filterExtensions(joined(System::FileName::getFilterExtensions(reader.fileFilter().c_str())));
}

InputPluginDialog::InputPluginItem::InputPluginItem(Plugin::InputPlugin& reader_)
    : displayName(translated(reader_.name()))
    , extensionText(filterExtensions(joined(reader_.getExtensionList())))
    , reader(&reader_)
{
}

std::wstring InputPluginDialog::InputPluginItem::getColumnText(int column)
{
    if (column == 0)
        return displayName;
    if (column == 1)
        return extensionText;
    return {};
}

void InputPluginDialog::InputPluginItem::beginEdit(int column, DialogItem& editor)
{
    if (auto* text = dynamic_cast<DialogItemText*>(&editor); text && column == 1)
        text->text = extensionText;
}

// Accepts only the extension column, then filters and lowercases the text: ".MP4, .Mov" is kept as
// "mp4,mov".
void InputPluginDialog::InputPluginItem::endEdit(int column, DialogItem& editor)
{
    auto* text = dynamic_cast<DialogItemText*>(&editor);
    if (!text || column != 1)
        return;
    std::wstring edited = filterExtensions(text->text);
    for (auto& c : edited)
        c = wchar_t(std::towlower(wint_t(c)));
    // A text with nothing left after filtering brings back the reader's defaults, so clearing the
    // cell is a way to reset it.
    extensionText = edited.empty() ? defaultExtensions(*reader) : edited;
}

InputPluginDialog::InputPluginDialog(const std::wstring& title_, Plugin::InputService& input, Hooks hooks)
    : DialogTemplate(title_)
    , input_(input)
    , hooks_(std::move(hooks))
{
}

// Defined here because the header only forward-declares DialogItemText, and destroying editor_
// needs the complete type.
InputPluginDialog::~InputPluginDialog() = default;

bool InputPluginDialog::build(DialogHost host)
{
    // Runs before the table is built, and so also when the dialog is later cancelled.
    if (hooks_.quietCaches)
        hooks_.quietCaches();
    items.clear();
    // The dialog owns the editor and the column gets a bare pointer to it. The old rows are
    // cleared first, so no earlier list is left pointing at a replaced editor.
    editor_ = std::make_unique<DialogItemText>(L"", false);
    list = addItem(std::make_unique<ListItem>());
    list->height = 400;
    list->reorderable = true;
    list->addColumn(L"プラグイン(優先順位)", 300);
    list->addColumn(L"拡張子", 400, editor_.get());
    ListViewWidth::fitColumns(*list);
    // The callbacks capture this local pointer and not the member, which is reset to null at the
    // end of build.
    ListItem* rows = list;
    // Return and Enter commit the cell being edited and yield true; other keys yield false.
    editor_->onKey = [rows](DialogItemText&, int key) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            rows->commitEdit();
            return true;
        }
        return false;
    };
    footerText = L"プラグイン項目の右クリックメニューから設定が出来ます";
    for (const auto& reader : input_.readers())
        list->addRow(std::make_unique<InputPluginItem>(*reader));

    list->contextMenu = std::make_unique<Window::PopupMenu>();
    auto& menu = *list->contextMenu;
    menu.insertItem(L"先頭に移動", [rows] {
        if (rows->contextItem)
            rows->moveItem(rows->getItemLine(rows->contextItem), 0);
    });
    menu.insertItem(L"最後に移動", [rows] {
        if (rows->contextItem)
            rows->moveItem(rows->getItemLine(rows->contextItem), int(rows->rows.size()) - 1);
    });
    menu.insertSeparator();
    menu.insertItem(L"拡張子を標準に戻す", [rows] {
        if (auto* row = static_cast<InputPluginItem*>(rows->contextItem)) {
            row->extensionText = defaultExtensions(*row->reader);
            rows->update();
        }
    });
    menu.insertSeparator();
    menu.insertItem(L"プラグインの設定", [rows] {
        if (auto* row = static_cast<InputPluginItem*>(rows->contextItem))
            if (row->reader->flags() & Plugin::InputPlugin::flagSetting)
                row->reader->showSetting(static_cast<PLUGIN_WINDOW>(rows->view()));
    });
    // Position 5 counts the separators: two moves at 0 and 1, separator 2, reset 3, separator 4,
    // settings 5. Inserting an entry above it means changing this number.
    list->beforeMenu = [rows, &menu] {
        auto* row = static_cast<InputPluginItem*>(rows->contextItem);
        menu.enableByPosition(5, row && (row->reader->flags() & Plugin::InputPlugin::flagSetting));
    };

    bool accepted = create(700, host.owner, host.service);
    if (accepted) {
        // Priorities follow the final order from 0, so three rows get 0, 1 and 2 from top to
        // bottom.
        int priority = 0;
        for (auto* item : list->resultOrder) {
            auto* row = static_cast<InputPluginItem*>(item);
            *row->reader->priority = priority++;
            row->reader->setExtension(row->extensionText);
        }
        // These steps come after the loop, so they run when every listed reader already has its
        // new priority and extensions.
        if (hooks_.refreshMedia)
            hooks_.refreshMedia();
        input_.clearFileCache();
        input_.updateExtTypeList();
    }
    list = nullptr;
    return accepted;
}

} // namespace Dialog
