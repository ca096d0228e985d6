// One block of the object setting pane: a header row over one row per parameter item
// of one effect (the input's block shows the object's output effect first). Dragging a
// block reorders filters, keys held during a press cut, copy, paste or delete effects,
// a dropped file goes to the block's file row, and the block menu offers the edits.
#pragma once

#include <memory>
#include <vector>

#include "effect/item/ItemControlFactory.h"
#include "window/WindowControl.h"
#include "window/control/EditFocusGroup.h"

namespace Effect {
class EffectBase;
class EffectItem;
}

namespace Window {
class BaseMenu;
class Painter;
}

namespace Component {

class EffectItemBaseControl;
class EffectSettingHeader;
class SettingComponent;

class EffectSetting : public Window::WindowControl, public Effect::ItemControlParent {
public:
    EffectSetting(SettingComponent& pane, const std::shared_ptr<Effect::EffectBase>& effect,
        const std::shared_ptr<Effect::EffectBase>& outputEffect);
    ~EffectSetting() override;

    // The rows of the items, then what the effect asks of them (its file row's tooltip,
    // a value format): a row made again has forgotten what its former self was given.
    void buildRows();
    EffectItemBaseControl* findItemControl(const Effect::EffectItem* item) const;
    void setCommandCallback(Effect::EffectItem& item) override;
    bool displaysPositionByFrame() const override;
    void setValueFormat(Effect::EffectItem& item, ValueFormat toShown, ValueFormat fromShown, double step) override;
    void addFileButton(Effect::EffectItem& item, std::wstring caption, std::function<void()> onClick) override;
    void setButtonAction(Effect::EffectItem& item, std::function<void()> onClick) override;
    bool objectShowsVideo() const override;
    void showMenu(std::vector<Effect::ItemMenuEntry> entries) override;
    // The menu of showMenu, filled into a menu.
    void fillEffectMenu(Window::BaseMenu& menu, const std::vector<Effect::ItemMenuEntry>& entries);
    // The header's height area: the style row height + 4.
    int headerAreaHeight() const;
    bool isFirstBlock() const;
    bool isMovable() const;
    // Toggles the effect's folded flag and rebuilds the rows.
    void toggleFold();
    // Refreshes the header's switches and every row's value.
    void updateValues();
    // Puts a row's text field into the block's Tab order, after the fields already in it.
    void joinEditFocusGroup(Control::EditFocusGroup& field);
    // Flips the folded flag of a group's label item and, once the press that asked for it
    // has returned, rebuilds the rows (the label's own row among them) and restacks the pane.
    void toggleGroupFold(Effect::EffectItem& label);

    // The editing operations of the block (its keys and its menu).
    void cutEffect();
    void cutAfterEffect();
    void copyEffect();
    void copyAfterEffect();
    void pasteEffect();
    void removeEffect();
    void setDefaultSetting();
    void saveDefaultSetting();
    void restoreStandardDefault();
    void fillBlockMenu(Window::BaseMenu& menu);

    void procPaint() override;
    void procLButtonDown(int x, int y) override;
    // A press at a window y, on the block or passed on by its header.
    void pressAt(int windowY);
    void procDrag(int dx, int dy) override;
    void procDragCancel() override;
    bool procDragKey(int key) override;
    void procCaptureLost() override;
    void procContextMenu(int x, int y) override;
    bool procDropOver(int x, int y, Window::DropRecord& drop) override;
    bool procDrop(int x, int y, Window::DropRecord& drop) override;

    void paint(Window::Painter& painter);
    // The rows' toolkit controls, which draw themselves on the window.
    void paintControls();

    SettingComponent& settingComponent;
    bool selected = false;
    bool moved = false;
    std::shared_ptr<Effect::EffectBase> effect;
    std::shared_ptr<Effect::EffectBase> outputEffect;
    std::unique_ptr<EffectSettingHeader> header;
    std::vector<std::shared_ptr<EffectItemBaseControl>> rows;

private:
    // The effects of this block and every block below it, top to bottom.
    std::vector<std::shared_ptr<Effect::EffectBase>> effectsFromHere() const;
    void addRow(Effect::EffectItem& item, const std::shared_ptr<Effect::EffectBase>& owner);
    EffectItemBaseControl* fileRow() const;
    bool tryMove(bool up, int offset);
    void endPress();
    int pressY_ = 0; // where the press was, from the block's top
    bool groupFolded_ = false;
    std::shared_ptr<Control::EditFocusGroup::Members> editFocusGroup_;
};

} // namespace Component
