// Which items the object area's menus hold, in which order, when they are grayed, and
// what a drop of files creates.
#include "ui/timeline/ObjectMenu.h"

#include <algorithm>

#include "edit/CommandMenu.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "foundation/FileName.h"
#include "ui/timeline/ObjectArea.h"
#include "ui/timeline/TimelineView.h"
#include "window/PopupMenu.h"

namespace Component {

namespace {

// Menus are worked out as plain values first: open() updates the selection or the cursor layer and
// returns items made here, append() turns them into popup entries, and build() adds the callbacks'
// entries after them. Which of the two menus appears depends on the selection after the click, not
// on what lies under the pointer. Actions run after open() has returned, so those that edit
// objects carry their own copy of the EditCommand and of the layer, frame or object they need.
// Dropping files is a separate path that shares snappedFrame() and creates objects through the
// same command class.
ObjectMenu::Item entry(const wchar_t* label, bool grayed, std::function<void()> action)
{
    ObjectMenu::Item item;
    item.label = label;
    item.grayed = grayed;
    item.action = std::move(action);
    return item;
}

} // namespace

ObjectMenu::ObjectMenu(Edit::EditService& edit, TimelineView& view, ObjectArea& area)
    : edit_(edit)
    , view_(view)
    , area_(area)
{
}

int ObjectMenu::snappedFrame(int x) const
{
    const int frame = static_cast<int>(view_.frameAtX(x));
    return edit_.layerObjectMoveSnap ? area_.hitTest().snapped(frame, false, true, true) : frame;
}

std::vector<ObjectMenu::Item> ObjectMenu::open(int x, int y, int modifiers)
{
    auto& scene = view_.scene();
    // The inner max keeps the upper bound at 0 or more, since std::clamp needs it not to lie below
    // the lower one. A pointer below the last row lands on the last layer.
    const int c = std::clamp(view_.layerAtY(y), 0, std::max(scene.layerCount() - 1, 0));
    const int e = snappedFrame(x);
    // Splitting and adding middle points work at s, which a setting makes the cursor frame or the
    // clicked one; pasting and inserting frames use e, the clicked frame, whatever the setting.
    const int s = edit_.addSectionSplitByCursorFrame ? scene.cursorFrame : e;
    const bool ctrl = modifiers & TimelineView::ctrlKey;
    std::shared_ptr<Edit::Object> h;
    int p = -1;
    // Ctrl skips the hit test, so h stays null even over an object, and the click moves the cursor
    // layer instead of changing the selection.
    if (!ctrl)
        h = area_.hitTest().findObjectAt(x, y);
    openedOnObject_ = h != nullptr;
    // The selection has to change before the items are built, because the greying below reads it
    // and the command's targets. Without an object p stays -1.
    if (h) {
        edit_.selectClickedObject(nullptr, h, edit_.clickLayerObjectSelectGroup != 0);
        p = area_.hitTest().findSectionPointAt(*h, x);
    } else if (view_.setCurrentLayer(c)) {
        view_.refresh(true, true, false, false, -1);
    }
    Edit::EditCommand command(edit_, dialogs);
    const bool clipboardEmpty = edit_.objectClipboard.objects.empty();
    const bool hasRange = scene.rangeStart >= 0 && scene.rangeEnd >= 0;
    std::vector<Item> items;
    auto effects = [this, c, e](const wchar_t* label, int category) {
        Item item;
        item.label = label;
        // The callback is copied into the item, so filling the sub-menu does not depend on later
        // changes to addEffectMenuItems.
        auto add = addEffectMenuItems;
        item.fill = [add, c, e, category](Window::BaseMenu& menu) {
            if (add)
                add(menu, c, e, category);
        };
        return item;
    };
    // Nothing here clears the selection on a click beside the objects, so with objects still
    // selected the object menu follows with h null.
    if (scene.selection.objects.empty()) {
        items.push_back(effects(L"メディアオブジェクトを追加", 200));
        items.push_back(effects(L"フィルタオブジェクトを追加", 202));
        items.push_back(Item());
        items.push_back(effects(L"フィルタ効果を追加", 201));
        items.push_back(Item());
        items.push_back(entry(L"貼り付け", clipboardEmpty, [command, c, e]() mutable { command.pasteObject(c, e); }));
        items.push_back(entry(L"空のフレームを挿入", false, [command, e]() mutable { command.insertNullFrame(e); }));
        items.push_back(Item());
        items.push_back(
            entry(L"選択範囲を切り取り", !hasRange, [command]() mutable { command.selectRangeAndCutObject(false); }));
        items.push_back(entry(L"選択範囲を切り取りして詰める", !hasRange,
            [command]() mutable { command.selectRangeAndCutObject(true); }));
        items.push_back(Item());
        Item select = entry(L"オブジェクト選択", !ctrl, {});
        // The three actions hold the area by reference, so it must outlive the items.
        auto& area = area_;
        select.sub = {
            entry(L"全てのオブジェクトを選択", false, [&area] { area.selectAllObjects(); }),
            entry(
                L"現在のフレーム以降に開始するオブジェクトを選択", false, [&area] { area.selectObjectsAfterFrame(); }),
            entry(
                L"現在のフレーム以前に終了するオブジェクトを選択", false, [&area] { area.selectObjectsBeforeFrame(); }),
        };
        items.push_back(select);
        items.push_back(Item());
        return items;
    }
    const bool noTarget = command.targets().empty();
    const auto focus = scene.focusObject;
    // A split must leave at least one frame on the left: for an object from 10 to 20, s from 11 to
    // 20 enables the item, while 10 or 21 does not.
    const bool splittable = scene.selection.anyOf(
        [s](const std::shared_ptr<Edit::Object>& o) { return o->start < s && s <= o->end; }, focus);
    items.push_back(entry(L"切り取り", noTarget, [command]() mutable { command.cutObject(false); }));
    items.push_back(entry(L"コピー", noTarget, [command]() mutable { command.copyObject(); }));
    items.push_back(entry(L"貼り付け", clipboardEmpty, [command, c, e]() mutable { command.pasteObject(c, e); }));
    items.push_back(entry(L"削除", noTarget, [command]() mutable { command.deleteObject(); }));
    items.push_back(entry(L"複製", noTarget, [command]() mutable { command.duplicateObject(); }));
    items.push_back(entry(L"分割", !splittable, [command, s]() mutable { command.splitObject(s); }));
    items.push_back(Item());
    items.push_back(entry(L"左側に詰める", noTarget, [command]() mutable { command.removeObjectLeftGap(); }));
    items.push_back(entry(L"切り取りして詰める", noTarget, [command]() mutable { command.cutObject(true); }));
    items.push_back(entry(L"切り出し", noTarget || !hasRange, [command]() mutable { command.trimObject(); }));
    items.push_back(entry(L"長さを変更", noTarget, [command]() mutable { command.changeObjectLength(); }));
    items.push_back(Item());
    // Left out instead of grayed when it does not apply.
    if (h && command.canSeparateAudioObject())
        items.push_back(entry(L"音声を分離", false, [command]() mutable { command.separateAudioObject(); }));
    items.push_back(entry(L"オブジェクト名を変更", !h, [command, h]() mutable { command.renameObject(h); }));
    items.push_back(Item());
    if (scene.selection.rangedControlSelected && scene.selection.objects.size() >= 2) {
        items.push_back(
            entry(L"対象レイヤー範囲を調整", false, [command]() mutable { command.adjustTargetLayerRange(); }));
        items.push_back(Item());
    }
    // The null test comes first because hasSplittableSection() is called through h.
    items.push_back(entry(L"中間点を追加", !h || !h->hasSplittableSection(s),
        [command, h, s]() mutable { command.createSection(h, s); }));
    // With two middle points, p of 1 or 2 is valid; 0, 3 and the -1 of no hit gray the item.
    const bool pointValid = h && p >= 1 && p <= static_cast<int>(h->middlePoints.size());
    items.push_back(entry(L"中間点を削除", !pointValid, [command, h, p]() mutable { command.deleteSection(h, p); }));
    items.push_back(Item());
    for (auto& group : Edit::CommandMenu::addGroupMenuItems(edit_, command)) {
        // The label is assigned afterwards because entry() takes a wide C string. A group item
        // whose label is empty would become a separator in append().
        auto item = entry(L"", group.grayed, group.action);
        item.label = group.label;
        items.push_back(item);
    }
    items.push_back(Item());
    items.push_back(entry(L"エイリアスを作成", noTarget, [command]() mutable { command.saveObjectAlias(); }));
    return items;
}

void ObjectMenu::append(Window::BaseMenu& menu, const std::vector<Item>& items)
{
    for (const auto& item : items) {
        if (item.label.empty()) {
            menu.insertSeparator();
            continue;
        }
        if (item.isSubMenu()) {
            Window::BaseMenu sub(menu, item.label);
            append(sub, item.sub);
            if (item.fill)
                item.fill(sub);
            // A sub-menu does not go through insertAction(), which takes the grayed flag, so it is
            // disabled by its position in the parent.
            if (item.grayed)
                menu.enableByPosition(menu.getSubMenuPosition(sub), false);
            continue;
        }
        menu.insertAction(item.label, item.action, item.grayed);
    }
}

std::unique_ptr<Window::PopupMenu> ObjectMenu::build(int x, int y, int modifiers)
{
    auto menu = std::make_unique<Window::PopupMenu>();
    // open() has to finish before the plug-in callback runs, since it sets openedOnObject_ for
    // this click.
    append(*menu, open(x, y, modifiers));
    if (addPluginItems)
        addPluginItems(*menu, openedOnObject_);
    if (addOptionItems)
        addOptionItems(*menu);
    return menu;
}

bool ObjectMenu::canDrop(int, const std::vector<std::wstring>& files) const
{
    if (files.empty())
        return false;
    if (System::FileName::getExtension(files.front()) == L"object")
        return true;
    // Without a lookup, alias files are the only ones accepted. Files after the first are not
    // examined here, so an unsupported one among them shows up in drop().
    const auto& lookup = edit_.commandHooks.inputEffectNameForFile;
    return lookup && !lookup(files.front()).empty();
}

bool ObjectMenu::drop(int x, int y, const std::vector<std::wstring>& files)
{
    auto& scene = view_.scene();
    // A single file dropped on an empty scene sets up the scene first. The two limits could also
    // fit a one-frame object on layer 0, so that layer's objects are checked as well.
    if (edit_.adjustSceneByDropFile && files.size() == 1 && scene.lastLayer < 1 && scene.lastFrame < 1
        && scene.getLayerSlot(0).objects.empty())
        edit_.updateSceneSetting(files.front());
    const int frame = snappedFrame(x);
    int layer = view_.layerAtY(y);
    Edit::EditCommand command(edit_, dialogs);
    for (const auto& file : files) {
        if (System::FileName::getExtension(file) == L"object") {
            command.loadObjectAlias(file, layer++, frame);
            continue;
        }
        const auto& lookup = edit_.commandHooks.inputEffectNameForFile;
        const std::wstring name = lookup ? lookup(file) : std::wstring();
        if (name.empty()) {
            // Objects made from the files before this one stay, and the files after it are not
            // tried.
            edit_.postUnsupportedFile("Component::ObjectMenu::drop", file);
            return false;
        }
        // The callback copes with a null object and sends the file just to one whose first effect
        // is an input effect.
        command.createObject(name, layer++, frame, [file](Edit::Object* object, Edit::UpdateSection& section) {
            section.updateLayer = true;
            if (object && !object->effects.empty() && object->effects.front()->type == Effect::EffectBase::typeInput)
                Edit::EditCommand::sendEditEvent(section, *object, 2, nullptr, 0, file);
        });
        if (view_.separateVideoAudio && command.canSeparateAudioObject())
            command.separateAudioObject();
    }
    return true;
}

} // namespace Component
