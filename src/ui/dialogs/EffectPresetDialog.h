// Names a new effect preset, gives it a menu label, chooses its range and ticks the
// parameters it keeps. Ticks live in the caller's target list, so they survive a change
// of range.
#pragma once

#include <string>
#include <vector>

#include "effect/preset/EffectPresetTargetList.h"
#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogItemListViewBase.h"
#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class EffectPresetDialog : public DialogTemplate {
public:
    // One parameter of one effect of the target list.
    class EffectPresetItem : public DialogItemListViewBase::Item {
    public:
        EffectPresetItem(const Effect::EffectPresetTargetList::Entry& effect, Effect::PresetTarget& parameter)
            : effect_(effect)
            , parameter_(parameter)
        {
        }
        std::wstring getColumnText(int column) override;
        void beginEdit(int, DialogItem&) override { }
        void endEdit(int, DialogItem&) override { }
        void setChecked(bool checked) override { parameter_.save = checked ? 1 : 0; }
        bool isChecked() override { return parameter_.save != 0; }

    private:
        const Effect::EffectPresetTargetList::Entry& effect_;
        Effect::PresetTarget& parameter_;
    };
    using ListItem = DialogItemListView<EffectPresetItem>;

    using DialogTemplate::DialogTemplate;

    // On OK name, label and includeFollowing take the entered values (true); on Cancel
    // they stay, while ticks changed in the list stay changed in targets.
    bool build(std::wstring& name, std::wstring& label, bool& includeFollowing, Effect::EffectPresetTargetList& targets,
        const std::vector<std::wstring>& labels, DialogHost host = {});
    // One row per parameter of every effect shown for the range.
    static void fillRows(ListItem& list, Effect::EffectPresetTargetList& targets, bool includeFollowing);
};

} // namespace Dialog
