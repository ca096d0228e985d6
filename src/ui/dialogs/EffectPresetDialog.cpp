// Effect preset dialog.
#include "ui/dialogs/EffectPresetDialog.h"
#include "ui/dialogs/ListViewWidth.h"

#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"
#include "ui/dialogs/DialogItemListBox.h"
#include "ui/dialogs/DialogItemNameComboBox.h"
#include "ui/dialogs/DialogItemNameText.h"

namespace Dialog {
namespace {

// Collects a preset's name, label, range and ticked parameters. build creates the items and runs
// the dialog, and fillRows turns the target list into rows that refer straight to the caller's
// parameters. Ticks are thus written at once, while name, label and range are copied back only
// after create succeeds.
std::wstring effectText(const std::wstring& text)
{
    return Translate::TranslateService::shown(Translate::TranslateService::Effect, text);
}

} // namespace

std::wstring EffectPresetDialog::EffectPresetItem::getColumnText(int column)
{
    if (column == 0)
        return effectText(parameter_.name);
    if (column == 1)
        return effectText(effect_.effectName);
    return {};
}

// With three parameters in the effect's own range and two beyond it, the list gets three rows, or
// five with includeFollowing. Rows hold references, so the entries and their items must stay in
// place while the rows exist.
void EffectPresetDialog::fillRows(ListItem& list, Effect::EffectPresetTargetList& targets, bool includeFollowing)
{
    for (auto& entry : targets.entries) {
        if (!entry.inSelfRange && !includeFollowing)
            continue;
        for (auto& parameter : entry.items)
            list.addRow(std::make_unique<EffectPresetItem>(entry, parameter));
    }
}

bool EffectPresetDialog::build(std::wstring& name, std::wstring& label, bool& includeFollowing,
    Effect::EffectPresetTargetList& targets, const std::vector<std::wstring>& labels, DialogHost host)
{
    items.clear();
    auto* nameItem = addItem(std::make_unique<DialogItemNameText>(name));
    nameItem->label = L"プリセット名";
    auto* labelItem = addItem(std::make_unique<DialogItemNameComboBox>(label));
    labelItem->label = L"ラベル";
    labelItem->entries = labels;
    // Position 0 means own items only and 1 the wider range, so the two strings below must keep
    // this order.
    auto* range = addItem(std::make_unique<DialogItemListBox>(L"対象範囲", includeFollowing ? 1 : 0));
    range->addString(L"自身の項目のみ");
    range->addString(L"自身以降のフィルタ効果を含める");
    auto* list = addItem(std::make_unique<ListItem>());
    list->height = 480;
    list->checkBoxes = true;
    list->addColumn(L"対象項目", 400);
    list->addColumn(L"", 200);
    ListViewWidth::fitColumns(*list);
    fillRows(*list, targets, includeFollowing);
    // The old rows go first so that parameters are not listed twice. Parameters that drop out of
    // view keep their save flag in targets and come back with the same tick. The list is only
    // refilled here; includeFollowing waits for OK.
    range->onSelectionChanged = [list, &targets](int index) {
        list->clearRows();
        fillRows(*list, targets, index != 0);
        list->resetRows();
    };
    footerText = L"対象項目から外すとプリセット適用時に元の値が維持されます";
    if (!create(640, host.owner, host.service))
        return false;
    // The items hold the submitted values by now, and the caller's strings were untouched until
    // here.
    name = nameItem->text;
    label = labelItem->text;
    includeFollowing = range->selected != 0;
    return true;
}

} // namespace Dialog
