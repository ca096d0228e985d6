/*
 * Builds the edit menu and holds the logic for frame ranges and for stepping the focus object.
 * Most object entries hand over to the edit commands, while the callbacks here decide whether an
 * entry is enabled. Both sides fetch the current scene again each time they run, so the menu
 * needn't be rebuilt when another scene becomes current. The objects worked on are the selection
 * or, failing that, the focus object. Range changes go through one method that also tells
 * listeners, and menu and cursor entries share the convention that a range end of -1 means no
 * range.
 */
#include "app/EditMenu.h"

#include <algorithm>

#include "app/PluginMenus.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SceneLayer.h"
#include "edit/UndoService.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemRef.h"
#include "foundation/EventService.h"
#include "foundation/Singleton.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/EditLayerObjectControl.h"
#include "ui/timeline/ObjectArea.h"

namespace Menu {

// Needs an edit service in the context, which isn't tested here. The result may be null, so
// callers check it before use.
std::shared_ptr<Edit::Scene> EditMenu::scene() const { return context_.edit->currentScene(); }

// A selection takes full precedence, and the focus object isn't added to it. A focus object with
// layer -1 doesn't count as a target. The list is returned as a copy, so a command may change the
// selection while it works through it.
std::vector<std::shared_ptr<Edit::Object>> EditMenu::targets() const
{
    auto current = scene();
    if (!current)
        return {};
    if (!current->selection.objects.empty())
        return current->selection.objects;
    if (current->focusObject && current->focusObject->layer != -1)
        return { current->focusObject };
    return {};
}

void EditMenu::storeRange(int32_t start, int32_t end)
{
    auto current = scene();
    // Returning on an unchanged range also spares the listeners a notification with nothing new.
    if (!current || (current->rangeStart == start && current->rangeEnd == end))
        return;
    current->rangeStart = start;
    current->rangeEnd = end;
    // The range is stored before the listeners are told, so one that reads the scene sees the new
    // values. Without an event service the range is still stored.
    if (auto* events = context_.edit->events())
        events->selectedRange.notify(start, end);
}

// Keeps the start at or before the end. With a range end of 300 and a last frame of 500, a cursor
// at 100 gives 100 to 300, one at 400 gives 400 to 500, and one at 600 gives 500 to 600, where the
// cursor becomes the end.
void EditMenu::setRangeStart()
{
    auto current = scene();
    if (!current)
        return;
    const int32_t cursor = current->cursorFrame;
    const int32_t last = current->lastFrame;
    if (current->rangeEnd >= 0 && cursor <= current->rangeEnd)
        storeRange(cursor, current->rangeEnd);
    else if (cursor <= last)
        storeRange(cursor, last);
    else
        storeRange(last, cursor);
}

void EditMenu::setRangeEnd()
{
    auto current = scene();
    if (!current)
        return;
    const int32_t cursor = current->cursorFrame;
    // The old start is kept while it isn't after the cursor. With a start of 200, a cursor at 350
    // gives 200 to 350, and one at 100 gives 0 to 100. An unset start of -1 also leads to 0.
    if (current->rangeStart >= 0 && current->rangeStart <= cursor)
        storeRange(current->rangeStart, cursor);
    else
        storeRange(0, cursor);
}

// Both ends become -1, which the entries that need a range read as none, since they ask for values
// of 0 or more.
void EditMenu::clearRange() { storeRange(-1, -1); }

void EditMenu::focusObjectAtCursor()
{
    auto current = scene();
    if (!current)
        return;
    const int32_t cursor = current->cursorFrame;
    // Limits the search to the layers up to the last one in use and to the slots that exist. A
    // last layer of -1 gives 0 and ends the search, which also keeps the remainder below from
    // dividing by zero.
    const int32_t slots = std::min(current->lastLayer + 1, current->layerCount());
    if (slots <= 0)
        return;
    // The search goes on after the focus object's layer when it covers the cursor, so that
    // pressing again steps through every object under the cursor.
    auto focus = current->focusObject;
    int32_t first = 0;
    if (focus && focus->layer >= 0 && focus->start <= cursor && cursor <= focus->end)
        first = focus->layer + 1;
    // Visits each slot once, wrapping round at the end. With 5 slots and the focus on layer 2 the
    // order is 3, 4, 0, 1, 2, so the focus object's own layer comes last.
    for (int32_t k = 0; k < slots; ++k) {
        const Edit::SceneLayer& slot = current->getLayerSlot((first + k) % slots);
        // The bound gives the first object that ends at or after the cursor. It covers the cursor
        // only if it has also started by then; otherwise the cursor is in a gap of this layer.
        const size_t at = slot.lowerBoundByEndFrame(cursor);
        if (at >= slot.objects.size() || slot.objects[at]->start > cursor)
            continue;
        // Coming back to the focus object means that nothing else lies under the cursor, so the
        // focus is left as it is. The search ends at the first hit either way.
        if (slot.objects[at] != focus)
            context_.edit->setFocusObject(slot.objects[at]);
        return;
    }
}

// Stays on the focus object's layer. A positive direction goes to the next object, any other value
// to the previous one, and gaps between them are skipped.
void EditMenu::stepFocusObject(int direction)
{
    auto current = scene();
    if (!current || !current->focusObject || current->focusObject->layer < 0)
        return;
    auto focus = current->focusObject;
    const Edit::SceneLayer& slot = current->getLayerSlot(focus->layer);
    std::shared_ptr<Edit::Object> next;
    if (direction > 0) {
        // For a focus object on frames 100 to 199, this looks for the first object ending at 200
        // or later, which is its right neighbour.
        const size_t at = slot.lowerBoundByEndFrame(focus->end + 1);
        if (at < slot.objects.size())
            next = slot.objects[at];
    } else {
        // The bound is one past the last object starting at or before the frame just ahead of the
        // focus object, so the neighbour is at the index before it. A bound of 0 means there is
        // none to the left.
        const size_t at = slot.upperBoundByStartFrame(focus->start - 1);
        if (at > 0 && at <= slot.objects.size())
            next = slot.objects[at - 1];
    }
    // At either end of the layer both the focus and the cursor stay where they are.
    if (!next || next == focus)
        return;
    context_.edit->setFocusObject(next);
    // The cursor follows to the start of the new focus object.
    context_.edit->setCurrentFrame(next->start);
}

void EditMenu::build()
{
    Window::MenuNode& root = menu();
    Edit::EditService* edit = context_.edit;
    Edit::EditCommand* commands = context_.commands;
    // Reads the cursor when an entry is used, not when the menu is built. Without a scene it gives
    // frame 0.
    auto cursor = [this] {
        auto current = scene();
        return current ? current->cursorFrame : 0;
    };
    // Both ends must be set, because a cleared range has -1 in both.
    auto rangeSet = [this] {
        auto current = scene();
        return current && current->rangeStart >= 0 && current->rangeEnd >= 0;
    };
    auto hasTargets = [this] { return !targets().empty(); };
    auto hasFocus = [this] {
        auto current = scene();
        return current && current->focusObject && current->focusObject->layer != -1;
    };
    // An empty enabled function leaves the entry without a condition. The action and the condition
    // are moved into the menu, so they must not refer to locals of this method.
    auto add = [&](Window::MenuNode& node, const wchar_t* label, int key, std::function<void()> action,
                   std::function<bool()> enabled = {}) {
        Item item = insertCommand(node, label, key, std::move(action));
        if (enabled)
            setEnable(item, std::move(enabled));
    };

    Window::MenuNode& move = insertSubMenu(root, L"移動");
    add(move, L"次のフレームに移動", 0x27, [edit, cursor] { edit->setCurrentFrame(cursor() + 1); });
    add(move, L"前のフレームに移動", 0x25, [edit, cursor] { edit->setCurrentFrame(cursor() - 1); });
    add(move, L"次のセクションに移動", 0x28, [commands] { commands->moveCursorToNextSection(); });
    add(move, L"前のセクションに移動", 0x26, [commands] { commands->moveCursorToPreviousSection(); });
    add(move, L"先頭のフレームに移動", 0x24, [edit] { edit->setCurrentFrame(0); });
    add(move, L"最後のフレームに移動", 0x23, [this, edit] {
        if (auto current = scene())
            edit->setCurrentFrame(current->lastFrame);
    });
    // Without a range the two entries for its ends fall back on frame 0 and on the scene's last
    // frame.
    add(move, L"選択開始フレームに移動", 0, [this, edit, rangeSet] {
        if (auto current = scene())
            edit->setCurrentFrame(rangeSet() ? current->rangeStart : 0);
    });
    add(move, L"選択終了フレームに移動", 0, [this, edit, rangeSet] {
        if (auto current = scene())
            edit->setCurrentFrame(rangeSet() ? current->rangeEnd : current->lastFrame);
    });
    insertSeparator(move);
    struct Custom {
        const wchar_t* next;
        const wchar_t* previous;
        // Points at the setting instead of holding its text, so a changed setting takes effect at
        // the next use without rebuilding the menu.
        System::Config::String Edit::EditService::*setting;
        int nextKey;
        int previousKey;
    };
    const Custom customs[] = {
        { L"カスタムフレーム次移動A", L"カスタムフレーム前移動A", &Edit::EditService::customMoveFrameA, 0x22, 0x21 },
        { L"カスタムフレーム次移動B", L"カスタムフレーム前移動B", &Edit::EditService::customMoveFrameB, 0, 0 },
        { L"カスタムフレーム次移動C", L"カスタムフレーム前移動C", &Edit::EditService::customMoveFrameC, 0, 0 },
        { L"カスタムフレーム次移動D", L"カスタムフレーム前移動D", &Edit::EditService::customMoveFrameD, 0, 0 },
    };
    // Both entries of a pair use the same time text, and the last argument, 1 or -1, gives the
    // direction.
    for (const Custom& custom : customs) {
        auto setting = custom.setting;
        add(move, custom.next, custom.nextKey,
            [edit, setting] { edit->moveCursorByTimeText((edit->*setting).get(), 1); });
        add(move, custom.previous, custom.previousKey,
            [edit, setting] { edit->moveCursorByTimeText((edit->*setting).get(), -1); });
    }
    insertSeparator(move);
    add(move, L"指定時間に移動", 0, [commands] { commands->moveCursorToTime(); });
    insertSeparator(root);

    add(
        root, L"オブジェクトを切り取り", 0x4058, [commands] { commands->cutObject(false); }, hasTargets);
    add(
        root, L"オブジェクトをコピー", 0x4043, [commands] { commands->copyObject(); }, hasTargets);
    // Pasting depends on the clipboard alone, so it is enabled without any selected object.
    add(
        root, L"オブジェクトを貼り付け", 0x4056, [commands] { commands->pasteObject(); },
        [edit] { return !edit->objectClipboard.objects.empty(); });
    add(
        root, L"オブジェクトを削除", 0x2E, [commands] { commands->deleteObject(); }, hasTargets);
    add(
        root, L"オブジェクトを複製", 0x4044, [commands] { commands->duplicateObject(); }, hasTargets);
    // Enabled when the cursor would cut at least one target in two. The start frame is left out
    // because nothing would remain on its left: an object on frames 100 to 199 can be split at 101
    // to 199.
    add(
        root, L"オブジェクトを分割", 0x53, [commands, cursor] { commands->splitObject(cursor()); },
        [this, cursor] {
            const int32_t at = cursor();
            for (auto& object : targets())
                if (object->start < at && at <= object->end)
                    return true;
            return false;
        });
    insertSeparator(root);
    add(
        root, L"オブジェクトを左側に詰める", 0, [commands] { commands->removeObjectLeftGap(); }, hasTargets);
    add(
        root, L"オブジェクトを切り取りして詰める", 0x6058, [commands] { commands->cutObject(true); }, hasTargets);
    // Trimming needs both objects to work on and a range to trim them to.
    add(
        root, L"オブジェクトを切り出し", 0x4054, [commands] { commands->trimObject(); },
        [hasTargets, rangeSet] { return hasTargets() && rangeSet(); });
    add(
        root, L"オブジェクトの長さを変更", 0, [commands] { commands->changeObjectLength(); }, hasTargets);
    add(
        root, L"オブジェクト名を変更", 0x71,
        [this, commands] {
            auto list = targets();
            // A name is given to one object at a time, so with several targets the command does
            // nothing.
            if (list.size() == 1)
                commands->renameObject(list.front());
        },
        hasTargets);
    add(
        root, L"オブジェクトの表示・非表示", 0,
        [this, commands] {
            auto list = targets();
            if (list.empty() || list.front()->effects.empty())
                return;
            // The first target's first effect decides for the whole list: if it is disabled, all
            // targets are enabled, otherwise all are disabled. A mixed selection thus ends up in
            // one state. The test above ensures that the first target has an effect to ask.
            commands->setEnableObject(list, list.front()->effects.front()->disable != 0);
        },
        hasTargets);
    insertSeparator(root);
    // These two entries depend on the frame range and not on the targets, so they are enabled with
    // nothing selected.
    add(
        root, L"選択範囲を切り取り", 0, [commands] { commands->selectRangeAndCutObject(false); }, rangeSet);
    add(
        root, L"選択範囲を切り取りして詰める", 0x202E, [commands] { commands->selectRangeAndCutObject(true); },
        rangeSet);
    insertSeparator(root);
    // The frame goes to the clipboard through the preview pane's render.
    auto copyFrame = context_.copyFrame;
    // The two image entries are enabled when the context supplies the copy function, and the flag
    // passed to it asks for a transparent background.
    auto hasPreview = [copyFrame] { return bool(copyFrame); };
    add(
        root, L"クリップボードにイメージをコピー", 0,
        [copyFrame] {
            if (copyFrame)
                copyFrame(false);
        },
        hasPreview);
    add(
        root, L"クリップボードにイメージをコピー(背景透過)", 0,
        [copyFrame] {
            if (copyFrame)
                copyFrame(true);
        },
        hasPreview);
    insertSeparator(root);
    // One target that can be split at the cursor is enough to enable this; the others needn't
    // qualify.
    add(
        root, L"オブジェクトの中間点を追加", 0x50, [commands, cursor] { commands->createSection(cursor()); },
        [this, cursor] {
            for (auto& object : targets())
                if (object->isSectionSplitFrame(cursor()))
                    return true;
            return false;
        });
    add(
        root, L"オブジェクトの中間点を削除", 0, [commands, cursor] { commands->deleteSection(cursor()); },
        [this, cursor] {
            // A midpoint at the cursor (an object's start is none: the command would do
            // nothing there).
            const int at = cursor();
            for (auto& object : targets())
                if (object->boundaryAtFrame(at) != 0 && object->hasSplittableSection(at))
                    return true;
            return false;
        });
    insertSeparator(root);
    // Looks at the selection and not at the targets, since a focus object alone can't form a
    // group.
    add(
        root, L"オブジェクトのグループ化", 0x4047, [commands] { commands->setGroup(); },
        [this] { return scene() && scene()->selection.objects.size() > 1; });
    add(
        root, L"オブジェクトのグループ解除", 0x6047, [commands] { commands->clearGroup(); },
        [this] {
            auto current = scene();
            if (!current)
                return false;
            // With a selection, each of its objects must belong to a group, so one ungrouped
            // object disables the entry. Without one, the focus object is judged instead.
            if (!current->selection.objects.empty()) {
                for (auto& object : current->selection.objects)
                    if (!object->group)
                        return false;
                return true;
            }
            return current->focusObject && current->focusObject->layer != -1 && current->focusObject->group;
        });
    insertSeparator(root);
    Window::MenuNode& range = insertSubMenu(root, L"フレーム範囲選択");
    add(range, L"現在のフレームを選択開始フレームにする", 0xDB, [this] { setRangeStart(); });
    add(range, L"現在のフレームを選択終了フレームにする", 0xDD, [this] { setRangeEnd(); });
    add(
        range, L"フレーム範囲選択を解除", 0, [this] { clearRange(); }, rangeSet);
    Window::MenuNode& many = insertSubMenu(root, L"オブジェクト複数選択");
    // The timeline's object area selects: it knows the layers shown and the cursor.
    auto timeline = context_.timeline;
    auto hasTimeline = [timeline] { return timeline && timeline(); };
    // Turns a method of the object area into a menu action. The pane is looked up at the click, so
    // the action does nothing if the timeline is gone by then.
    auto select = [timeline](void (Component::ObjectArea::*how)()) {
        return [timeline, how] {
            if (Component::EditComponent* pane = timeline ? timeline() : nullptr)
                (pane->objectArea().area().*how)();
        };
    };
    add(many, L"全てのオブジェクトを選択", 0, select(&Component::ObjectArea::selectAllObjects), hasTimeline);
    add(many, L"現在のフレーム以降に開始するオブジェクトを選択", 0,
        select(&Component::ObjectArea::selectObjectsAfterFrame), hasTimeline);
    add(many, L"現在のフレーム以前に終了するオブジェクトを選択", 0,
        select(&Component::ObjectArea::selectObjectsBeforeFrame), hasTimeline);
    insertSeparator(root);
    // Repeated use goes down through the layers at the cursor, while the next two entries move
    // along the focus object's layer and take the cursor with them.
    add(root, L"現在のフレームのオブジェクトを選択", 0x09, [this] { focusObjectAtCursor(); });
    add(root, L"次のオブジェクトを選択", 0xBE, [this] { stepFocusObject(1); });
    add(root, L"前のオブジェクトを選択", 0xBC, [this] { stepFocusObject(-1); });
    insertSeparator(root);
    Window::MenuNode& media = insertSubMenu(root, L"メディア操作");
    // The first argument moves sideways and the second up or down, with negative values for left
    // and up. These entries act on the focus object, so they are enabled by it and not by a
    // selection.
    add(
        media, L"メディアを上に移動", 0x68, [commands] { commands->moveFocusObject(0, -1); }, hasFocus);
    add(
        media, L"メディアを下に移動", 0x62, [commands] { commands->moveFocusObject(0, 1); }, hasFocus);
    add(
        media, L"メディアを左に移動", 0x64, [commands] { commands->moveFocusObject(-1, 0); }, hasFocus);
    add(
        media, L"メディアを右に移動", 0x66, [commands] { commands->moveFocusObject(1, 0); }, hasFocus);
    add(
        media, L"メディアを拡大", 0x6B, [commands] { commands->zoomFocusObject(1); }, hasFocus);
    add(
        media, L"メディアを縮小", 0x6D, [commands] { commands->zoomFocusObject(-1); }, hasFocus);
    add(
        media, L"メディアを左回転", 0x6F, [commands] { commands->rotateFocusObject(-1); }, hasFocus);
    add(
        media, L"メディアを右回転", 0x6A, [commands] { commands->rotateFocusObject(1); }, hasFocus);
    insertSeparator(media);
    // Enabled for exactly one target, and only if a text item is found among its effects.
    add(
        media, L"テキストを編集", 0x4045, [commands] { commands->editObjectText(); },
        [this] {
            const auto list = targets();
            return list.size() == 1 && Effect::EffectItemRef::findTextItem(list.front()).item != nullptr;
        });
    // The sub-menu is added only if edit menus are registered at the time of building, so it never
    // appears empty.
    if (Plugin::CommonPluginService* plugins = context_.plugins; plugins && !plugins->editMenus().empty())
        PluginMenus::addList(context_, insertSubMenu(root, L"プラグイン"), title(), plugins->editMenus(),
            &Plugin::CommonPluginService::editMenuCallback);
    insertSeparator(root);
    // The undo service is optional. Without one both entries are disabled, and the actions test
    // for it again before using it.
    add(
        root, L"元に戻す", 0x405A,
        [edit] {
            if (auto* undo = edit->undoService())
                undo->undo(*edit);
        },
        [edit] { return edit->undoService() && edit->undoService()->canUndo(); });
    add(
        root, L"やり直し", 0x605A,
        [edit] {
            if (auto* undo = edit->undoService())
                undo->redo(*edit);
        },
        [edit] { return edit->undoService() && edit->undoService()->canRedo(); });
    insertSeparator(root);
    add(root, L"キャッシュを破棄", 0x74, [commands] { commands->clearCache(); });
}

} // namespace Menu
