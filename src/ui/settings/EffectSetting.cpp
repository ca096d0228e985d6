// Rows, pressing, dragging, keys, drops, painting and the menu of an effect block.
#include "ui/settings/EffectSetting.h"
#include "ui/settings/SettingText.h"

#include <algorithm>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItem.h"
#include "foundation/EventService.h"
#include "ui/settings/EffectItemBaseControl.h"
#include "ui/settings/EffectItemButtonControl.h"
#include "ui/settings/EffectItemFileControl.h"
#include "ui/settings/EffectItemGroupLabelControl.h"
#include "ui/settings/EffectItemNumberControl.h"
#include "ui/settings/EffectItemValueControl.h"
#include "ui/settings/EffectSettingHeader.h"
#include "ui/settings/SettingComponent.h"
#include "window/DropRecord.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"

namespace Component {

using Effect::EffectBase;

namespace {
// Turns one effect into a stack of rows and handles the mouse, keys, drops and menu on it.
// buildRows() decides which rows exist and updateValues() refreshes those rows in place; after a
// rebuild the pane has to be laid out again. A press enters through pressAt(), may reorder filters
// through procDrag() and tryMove(), and finishes in endPress(), which commits the undo step that
// the first swap opened. Painting goes in two passes, the block's own drawing first and the rows'
// controls over it.
const Window::MouseCursor moveCursor { Window::MouseCursor::Shape::sizeNS };
const Window::MouseCursor refusedCursor { Window::MouseCursor::Shape::no };

// These codes are compared with the result of findKeyCommand(), not with the raw key that
// procDragKey() receives.
constexpr int keyDelete = 46;
constexpr int keyCopy = 0x4043;
constexpr int keyCut = 0x4058;
constexpr int keyPaste = 0x4056;

bool isFilter(const std::shared_ptr<EffectBase>& effect) { return effect && effect->type == EffectBase::typeFilter; }
} // namespace

EffectSetting::EffectSetting(SettingComponent& pane, const std::shared_ptr<EffectBase>& effect_,
    const std::shared_ptr<EffectBase>& outputEffect_)
    : WindowControl(pane.blockArea, 0, 0, 0, pane.itemHeight + 4)
    , settingComponent(pane)
    , effect(effect_)
    , outputEffect(outputEffect_)
{
    contextMenuEnabled = true;
    dropEnabled = true;
    header = std::make_unique<EffectSettingHeader>(*this);
    header->build();
    buildRows();
}

void EffectSetting::setCommandCallback(Effect::EffectItem& item)
{
    // An item has no row while its group or the whole block is folded; the request is then
    // dropped, and the effect can ask again when buildRows() attaches it the next time.
    if (EffectItemBaseControl* row = findItemControl(&item))
        row->setCommandCallback();
}

bool EffectSetting::displaysPositionByFrame() const { return settingComponent.displayPositionByFrame != 0; }

void EffectSetting::addFileButton(Effect::EffectItem& item, std::wstring caption, std::function<void()> onClick)
{
    if (auto* row = dynamic_cast<EffectItemFileControl*>(findItemControl(&item)))
        row->addButton(std::move(caption), std::move(onClick));
}

void EffectSetting::setButtonAction(Effect::EffectItem& item, std::function<void()> onClick)
{
    if (auto* row = dynamic_cast<EffectItemButtonControl*>(findItemControl(&item)))
        row->setAction(std::move(onClick));
}

bool EffectSetting::objectShowsVideo() const
{
    const auto& target = settingComponent.target;
    if (!target || target->effects.empty() || target->effects.front()->type != EffectBase::typeInput)
        return false;
    const auto& effects = target->effects;
    if (effects.front()->mediaType == EffectBase::mediaVideo)
        return true;
    // An input of both media counts as video only if the effect right after it has the video bit;
    // with no second effect the answer is no.
    return effects.front()->mediaType == EffectBase::mediaVideoAudio && effects.size() > 1
        && (effects[1]->mediaType & EffectBase::mediaVideo) != 0;
}

void EffectSetting::showMenu(std::vector<Effect::ItemMenuEntry> entries)
{
    Window::PopupMenu menu;
    fillEffectMenu(menu, entries);
    menu.show();
}

void EffectSetting::fillEffectMenu(Window::BaseMenu& menu, const std::vector<Effect::ItemMenuEntry>& entries)
{
    for (const auto& entry : entries) {
        if (entry.subMenu) {
            Window::BaseMenu sub(menu, SettingText::menu(entry.label));
            fillEffectMenu(sub, entry.entries);
            // A submenu entry is not added through insertItem(), so there is no result to chain
            // setEnabled() on and its position in the parent is used instead.
            menu.enableByPosition(menu.getSubMenuPosition(sub), entry.enabled);
            continue;
        }
        // The block may be built again while the menu is open: the choice goes through
        // the pane, to the effect if the object shown still has it.
        auto* pane = &settingComponent;
        // A weak pointer, so that an open menu does not keep a deleted effect alive.
        std::weak_ptr<EffectBase> chosen = effect;
        menu.insertItem(SettingText::menu(entry.label),
                [pane, chosen, store = entry.store] {
                    auto owner = chosen.lock();
                    const auto& target = pane->target;
                    // Being alive is not enough: a removed effect can still be held elsewhere, so
                    // it must also stand in the list of the object shown now.
                    if (!owner || !store || !target
                        || std::find(target->effects.begin(), target->effects.end(), owner) == target->effects.end())
                        return;
                    Edit::UpdateSection section(pane->edit);
                    section.updateTimeSetting = true;
                    section.updateSetting = true;
                    section.notifyObject = true;
                    section.object = target;
                    section.beginUndoStep();
                    // The effect is recorded before store() changes it, so the step holds the
                    // former values.
                    section.undoService().addEffectUndoUpdate(owner);
                    store();
                })
            .setChecked(entry.checked)
            .setEnabled(entry.enabled);
    }
}

void EffectSetting::setValueFormat(Effect::EffectItem& item, ValueFormat toShown, ValueFormat fromShown, double step)
{
    if (auto* row = dynamic_cast<EffectItemNumberControl*>(findItemControl(&item)))
        row->setValueFormat(std::move(toShown), std::move(fromShown), step);
}

EffectSetting::~EffectSetting()
{
    // The rows refer to this block and to its effect pointers, so they are destroyed while all of
    // its members still exist.
    rows.clear();
    header.reset();
}

int EffectSetting::headerAreaHeight() const { return settingComponent.itemHeight + 4; }

bool EffectSetting::isFirstBlock() const
{
    return !settingComponent.blocks.empty() && settingComponent.blocks.front().get() == this;
}

void EffectSetting::buildRows()
{
    rows.clear();
    groupFolded_ = false;
    // The rows show and grey the items as the effects' current choices have them.
    effect->updateItemState();
    // A folded effect keeps its header but gets no rows, and it is not attached either, since
    // there would be no row to take its requests.
    if (effect->items.empty() || effect->displayHide)
        return;
    if (outputEffect && effect->type == EffectBase::typeInput) {
        outputEffect->updateItemState();
        for (Effect::EffectItem* item : outputEffect->items)
            addRow(*item, outputEffect);
    }
    // Starts the second list unfolded: a folded group at the end of the output effect's items
    // would otherwise hide the first items of the input.
    groupFolded_ = false;
    for (Effect::EffectItem* item : effect->items)
        addRow(*item, effect);
    // Has to follow the loop, because the effect's calls back, such as setValueFormat(), look up
    // the row by its item and do nothing when there is none.
    effect->attachSetting(*this);
}

// Works as a step of a scan over the items, with groupFolded_ carrying the state from one call to
// the next, so the order of the calls matters. Given a folded label A, items x and y, a nameless
// label and item z, the rows are A and z: A sets the flag, x and y are skipped, and the nameless
// label clears it.
void EffectSetting::addRow(Effect::EffectItem& item, const std::shared_ptr<EffectBase>& owner)
{
    if (item.type == Effect::EffectItem::typeGroupLabel) {
        // With labels switched off the flag is never set, so items of folded groups show too;
        // otherwise they would be hidden with no label to unfold them.
        if (!settingComponent.visibleSubGroupLabel)
            return;
        if (item.name.empty()) {
            groupFolded_ = false;
            return;
        }
        rows.push_back(std::make_shared<EffectItemGroupLabelControl>(*this, owner, &item));
        groupFolded_ = item.hidden != 0;
        return;
    }
    if (groupFolded_)
        return;
    // owner is one of the block's own pointers: the row keeps a reference to it.
    auto control = std::dynamic_pointer_cast<EffectItemBaseControl>(item.createControl(*this, owner));
    // An item whose control is missing or is not a setting row gets no row.
    if (control)
        rows.push_back(std::move(control));
}

EffectItemBaseControl* EffectSetting::findItemControl(const Effect::EffectItem* item) const
{
    for (const auto& row : rows)
        if (row->getEffectItem() == item)
            return row.get();
    return nullptr;
}

// The rows are destroyed within this call, so a row must not use it from its own handler;
// toggleGroupFold() defers its rebuild for that reason.
void EffectSetting::toggleFold()
{
    if (effect->items.empty())
        return;
    effect->displayHide = effect->displayHide ? 0 : 1;
    buildRows();
    settingComponent.relayout();
}

void EffectSetting::joinEditFocusGroup(Control::EditFocusGroup& field)
{
    // The list is made for the first field and then shared with the later ones, so a block without
    // text fields has none.
    if (!editFocusGroup_)
        editFocusGroup_ = std::make_shared<Control::EditFocusGroup::Members>();
    editFocusGroup_->push_back(&field);
    field.joinGroup(editFocusGroup_);
}

void EffectSetting::toggleGroupFold(Effect::EffectItem& label)
{
    label.hidden = label.hidden ? 0 : 1;
    // The rows go only after the press on the label row has returned: the block is found
    // again by its effect, since the pane may have rebuilt its blocks meanwhile.
    const EffectBase* shown = effect.get();
    settingComponent.runLater([&pane = settingComponent, shown] {
        if (EffectSetting* block = pane.findBlock(shown)) {
            block->buildRows();
            pane.relayout();
        }
    });
}

void EffectSetting::updateValues()
{
    header->build();
    // A value set elsewhere (an undo, a script) may enable or disable other items.
    effect->updateItemState();
    if (outputEffect && effect->type == EffectBase::typeInput)
        outputEffect->updateItemState();
    bool changed = false;
    for (const auto& row : rows) {
        // followItemState() must stand on the left of the ||: with the operands swapped, the first
        // row that changed would keep the rows after it from being asked at all.
        changed = row->followItemState() || changed;
        row->updateValue();
    }
    if (changed)
        procPaint();
}

// A filter can move only if a filter stands directly before or after it. In input, A, B both
// filters are movable; in input, A the lone filter is not.
bool EffectSetting::isMovable() const
{
    const auto& target = settingComponent.target;
    if (!target || !isFilter(effect))
        return false;
    const auto& list = target->effects;
    const auto at = std::find(list.begin(), list.end(), effect);
    if (at == list.end())
        return false;
    return (at != list.begin() && isFilter(*(at - 1))) || (at + 1 != list.end() && isFilter(*(at + 1)));
}

void EffectSetting::procLButtonDown(int, int y) { pressAt(rect->y + y); }

void EffectSetting::pressAt(int windowY)
{
    pressY_ = windowY;
    // The capture may belong to the header instead of the block, so the drag's start is given
    // relative to the capturing window: a press at window y 150 in a window that begins at 120
    // starts at 30.
    if (Window::WindowMouse* capture = mouseService->captureMouse())
        mouseService->beginDrag(0, windowY - capture->rect->y, isMovable() ? moveCursor : refusedCursor);
    if (!selected) {
        settingComponent.setFocusedEffect(effect.get());
        selected = true;
        procPaint();
    }
}

// Swaps the block with one neighbour when the pointer has gone far enough; offset is the pointer's
// distance from the block's top. Heights come from the neighbouring block, while the type is
// checked on the neighbouring effect. Returns false, with nothing changed, when the swap is
// refused.
bool EffectSetting::tryMove(bool up, int offset)
{
    auto& pane = settingComponent;
    auto& blocks = pane.blocks;
    const auto self = std::find_if(blocks.begin(), blocks.end(), [this](const auto& b) { return b.get() == this; });
    if (self == blocks.end() || !pane.target)
        return false;
    const auto& list = pane.target->effects;
    const auto at = std::find(list.begin(), list.end(), effect);
    if (at == list.end() || !isFilter(effect))
        return false;
    const int h = fullRect.h;
    if (up) {
        if (self == blocks.begin())
            return false;
        // For a block of height 40 below one of 100, b is -30 and the pointer must be more than 34
        // above the top. At -35 the blocks swap, the top rises by 100 and the offset becomes 65.
        // Moving down again needs more than min(100, 70) + 4 = 74, so the blocks do not flip back
        // and forth under a resting pointer.
        const int b = (h - (*(self - 1))->fullRect.h) / 2;
        if (!(offset < std::min(b, 0) - 4) || at == list.begin() || !isFilter(*(at - 1)))
            return false;
    } else {
        if (self + 1 == blocks.end())
            return false;
        const int next = (*(self + 1))->fullRect.h;
        const int r = std::min(next, (h + next) / 2);
        if (!(offset > r + 4) || at + 1 == list.end() || !isFilter(*(at + 1)))
            return false;
    }
    {
        Edit::UpdateSection section(pane.edit);
        auto* undo = pane.edit.undoService();
        // Only the first swap of a press records the object, so undo returns to the order before
        // the drag, however many swaps follow.
        if (!moved) {
            moved = true;
            // The step stays open until the press ends: the whole drag is one step.
            if (undo) {
                undo->beginStep();
                undo->addObjectUndoEffect(pane.target);
            }
        }
        Edit::EffectManager manager(*pane.target);
        if (up)
            manager.moveEffectUp(*effect);
        else
            manager.moveEffectDown(*effect);
        // Keeps the blocks in the same order as the effects, which the neighbour checks above rely
        // on.
        std::iter_swap(self, up ? self - 1 : self + 1);
    }
    // The next procDrag() measures from fullRect, so the new positions must be in place before it
    // runs.
    pane.relayout();
    return true;
}

void EffectSetting::procDrag(int, int dy)
{
    auto& pane = settingComponent;
    const int pointer = pressY_ + dy;
    const int y = pointer - pane.rectangle.y;
    const int height = pane.rectangle.h;
    // Outside the rows' area the pane scrolls by half the overshoot per call: with a header height
    // of 30 and y at 10, the position changes by -10. This comes before the isMovable() test, so a
    // block that cannot move still scrolls the pane.
    if (y < pane.headerHeight)
        pane.scrollTo(pane.scrollPosition + (y - pane.headerHeight) / 2);
    else if (y > height)
        pane.scrollTo(pane.scrollPosition + (y - height) / 2);
    if (!isMovable())
        return;
    // Taken after the scrolling, which can shift the block.
    const int offset = pointer - fullRect.y;
    tryMove(offset < 0, offset);
}

void EffectSetting::endPress()
{
    auto& pane = settingComponent;
    if (moved) {
        // Cleared before the commit, so if a press is ended twice, by a cancel and by the lost
        // capture, the second call commits nothing.
        moved = false;
        if (auto* undo = pane.edit.undoService())
            undo->commit();
        if (pane.events)
            pane.events->objectChanged.notify(nullptr);
    }
    selected = false;
    pane.setFocusedEffect(nullptr);
}

void EffectSetting::procCaptureLost() { endPress(); }

// A cancelled drag is not taken back: swaps already made are committed as one step.
void EffectSetting::procDragCancel() { endPress(); }

bool EffectSetting::procDragKey(int key)
{
    auto& pane = settingComponent;
    // After a swap the drag's undo step is open, so the editing keys are refused until the press
    // has ended.
    if (!pane.target || moved)
        return false;
    const int code = pane.findKeyCommand(key);
    const bool first = isFirstBlock();
    switch (code) {
    case keyDelete:
        if (first)
            return false;
        mouseService->cancelDrag();
        removeEffect();
        return true;
    case keyCopy:
        if (first)
            return false;
        mouseService->cancelDrag();
        copyEffect();
        return true;
    case keyCut:
        if (first)
            return false;
        mouseService->cancelDrag();
        cutEffect();
        return true;
    case keyPaste:
        // Pasting is the one key edit that the first block accepts too.
        if (pane.editing.clipboard.empty())
            return false;
        mouseService->cancelDrag();
        pasteEffect();
        return true;
    default:
        return false;
    }
}

// Takes the first row whose item accepts a path. A file item inside a folded group or block has no
// row, so drops on it are refused.
EffectItemBaseControl* EffectSetting::fileRow() const
{
    for (const auto& row : rows) {
        const Effect::EffectItem* item = row->getEffectItem();
        if (item && item->acceptsFilePath())
            return row.get();
    }
    return nullptr;
}

bool EffectSetting::procDropOver(int, int, Window::DropRecord& drop)
{
    EffectItemBaseControl* row = fileRow();
    // A row that shows its value read only, or is greyed, cannot take a file.
    if (!row || !row->enabled || dynamic_cast<EffectItemValueControl*>(row) || drop.files.empty())
        return false;
    // Only the first of several dropped files is tested, and procDrop() uses that same one.
    return effect->isSupportedFile(drop.files.front());
}

bool EffectSetting::procDrop(int x, int y, Window::DropRecord& drop)
{
    // The test is run again here, and its success is what guarantees that fileRow() is not null
    // below.
    if (!procDropOver(x, y, drop))
        return false;
    fileRow()->updateFile(drop.files.front());
    drop.accept = true;
    return true;
}

void EffectSetting::paint(Window::Painter& painter)
{
    if (!canPaint())
        return;
    auto& brushes = settingComponent.windowService->brushes();
    using Id = Window::StyleBrushList;
    painter.fillRect(visibleRect.x, visibleRect.y, visibleRect.w, visibleRect.h,
        brushes.get(selected ? Id::GroupingSelect : Id::Grouping).argb());
    // The separator: a two-pixel line of the background at the top of every block.
    const int top = std::max(fullRect.y, visibleRect.y);
    const int bottom = std::min(fullRect.y + 2, visibleRect.y + visibleRect.h);
    if (bottom > top)
        painter.fillRect(visibleRect.x, top, visibleRect.w, bottom - top, brushes.get(Id::Background).argb());
    header->paint(painter);
    for (const auto& row : rows)
        row->paint(painter);
    // Drawn after the rows so that they do not cover it, and along the full bounds, so a block cut
    // off by scrolling shows no border at the cut.
    if (selected) {
        const uint32_t line = brushes.get(Id::BorderFocus).argb();
        const auto& r = fullRect;
        painter.fillRect(r.x, r.y, r.w, 2, line);
        painter.fillRect(r.x, r.y + r.h - 2, r.w, 2, line);
        painter.fillRect(r.x, r.y, 2, r.h, line);
        painter.fillRect(r.x + r.w - 2, r.y, 2, r.h, line);
    }
}

void EffectSetting::procPaint()
{
    if (!canPaint())
        return;
    settingComponent.paintInViewport([this](Window::Painter& painter) { paint(painter); });
    // The controls draw on the window themselves, so they must follow the block's background or it
    // would paint over them.
    paintControls();
}

void EffectSetting::paintControls()
{
    if (!canPaint())
        return;
    for (const auto& row : rows)
        if (row->visibleRect.h > 0) {
            row->paintControls();
            // Laid over the controls of the row, hence after them.
            row->paintDisabledCover();
        }
}

// Collects the effect of this block and of those after it: from B in A, B, C the result is B, C.
// The output effect shown inside the input's block is not listed, and a block that is not in the
// pane yields an empty list.
std::vector<std::shared_ptr<EffectBase>> EffectSetting::effectsFromHere() const
{
    std::vector<std::shared_ptr<EffectBase>> list;
    bool found = false;
    for (const auto& block : settingComponent.blocks) {
        found = found || block.get() == this;
        if (found)
            list.push_back(block->effect);
    }
    return list;
}

void EffectSetting::cutEffect()
{
    if (!isFirstBlock())
        settingComponent.editing.cutEffect(settingComponent.target, effect);
}

void EffectSetting::cutAfterEffect()
{
    if (!isFirstBlock())
        settingComponent.editing.cutAfterEffect(settingComponent.target, effectsFromHere());
}

// Has no first-block test of its own, unlike cutting; the key handler and the menu decide when it
// is offered.
void EffectSetting::copyEffect() { settingComponent.editing.copyEffect(settingComponent.target, effect); }

void EffectSetting::copyAfterEffect()
{
    settingComponent.editing.copyAfterEffect(settingComponent.target, effectsFromHere());
}

void EffectSetting::pasteEffect() { settingComponent.editing.pasteEffect(settingComponent.target, effect); }

void EffectSetting::removeEffect()
{
    if (!isFirstBlock() && settingComponent.target)
        Edit::EditCommand(settingComponent.edit, settingComponent.dialogs)
            .removeEffect(settingComponent.target, effect);
}

void EffectSetting::setDefaultSetting()
{
    // The returned output effect replaces the old one, so the next buildRows() lists the items of
    // the one handed back.
    outputEffect = settingComponent.editing.setDefaultSetting(settingComponent.target, effect, outputEffect);
}

void EffectSetting::saveDefaultSetting() { EffectEditing::saveDefaultSetting(*effect, outputEffect.get()); }

void EffectSetting::restoreStandardDefault() { EffectEditing::restoreStandardDefault(*effect); }

void EffectSetting::procContextMenu(int, int)
{
    auto& pane = settingComponent;
    if (!pane.target)
        return;
    // Marks the block that the menu acts on; the callback given to show() takes the mark away.
    pane.setFocusedEffect(effect.get());
    selected = true;
    procPaint();
    Window::PopupMenu menu;
    fillBlockMenu(menu);
    // The chosen edit rebuilds the blocks from the loop, so this block is still here.
    menu.show([this] {
        selected = false;
        settingComponent.setFocusedEffect(nullptr);
    });
}

void EffectSetting::fillBlockMenu(Window::BaseMenu& menu)
{
    auto& pane = settingComponent;
    const bool first = isFirstBlock();
    const bool filter = isFilter(effect);
    // Counts the entries in step with the menu, because enabling goes by position. The menu must
    // be empty at the start, and submenus and separators advance the count too: with the add
    // submenu at 0, delete is 1, the separator 2 and cut 3. A missed increment would enable or
    // grey the wrong entry.
    int position = 0;
    auto item = [&](const wchar_t* text, std::function<void()> action, bool enabled) {
        menu.insertItem(SettingText::menu(text), std::move(action));
        menu.enableByPosition(position++, enabled);
    };
    auto separator = [&] {
        menu.insertSeparator();
        ++position;
    };
    if (pane.filterMenu) {
        Window::BaseMenu add(menu, SettingText::menu(L"フィルタ効果を追加"));
        pane.filterMenu(add, pane.target, effect);
        ++position;
    }
    item(
        L"フィルタ効果を削除", [this] { removeEffect(); }, !first);
    separator();
    item(
        L"切り取り", [this] { cutEffect(); }, !first);
    item(
        L"コピー", [this] { copyEffect(); }, filter);
    item(
        L"貼り付け", [this] { pasteEffect(); }, !pane.editing.clipboard.empty());
    separator();
    item(
        L"以降を切り取り", [this] { cutAfterEffect(); }, !first);
    item(
        L"以降をコピー", [this] { copyAfterEffect(); }, filter);
    // Offered only on a block that also shows an output effect, and only when the pane supplies
    // both menus.
    if (outputEffect && pane.inputMenu && pane.outputMenu) {
        separator();
        Window::BaseMenu inputs(menu, SettingText::menu(L"オブジェクトの入力切替"));
        pane.inputMenu(inputs, pane.target, nullptr);
        ++position;
        Window::BaseMenu outputs(menu, SettingText::menu(L"オブジェクトの出力切替"));
        pane.outputMenu(outputs, pane.target, nullptr);
        ++position;
    }
    separator();
    item(
        L"設定を初期化", [this] { setDefaultSetting(); }, true);
    {
        Window::BaseMenu save(menu, SettingText::menu(L"設定を保存"));
        save.insertItem(SettingText::menu(L"現在の設定を初期値にする"), [this] { saveDefaultSetting(); });
        save.insertSeparator();
        save.insertItem(SettingText::menu(L"初期値を標準に戻す"), [this] { restoreStandardDefault(); });
        ++position;
    }
    separator();
    item(
        L"エイリアスを作成",
        [this, first] {
            Edit::EditCommand command(settingComponent.edit, settingComponent.dialogs);
            // On the first block the alias covers the whole object, on the others just the block's
            // effect.
            if (first)
                command.saveFocusObjectAlias(settingComponent.target);
            else
                command.saveEffectAlias(effect);
        },
        true);
    separator();
    item(
        L"全ての項目を折りたたみ/展開", [this] { settingComponent.foldAll(); }, true);
    separator();
    // Stays last: the entries it adds are not counted in position, so an item() call after it
    // would address the wrong entry.
    pane.fillOptionMenu(menu);
}

} // namespace Component
