// Text pane.
#include "ui/settings/EffectTextSettingComponent.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <optional>

#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemRef.h"
#include "effect/item/EffectItemText.h"
#include "foundation/EventService.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Surface.h"
#include "platform/os/CodePage.h"
#include "ui/settings/ItemValueCommit.h"
#include "window/PopupMenu.h"
#include "window/StyleBrushList.h"
#include "window/ToolTips.h"
#include "window/VirtualKeys.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/EditScrollBarControl.h"
#include "window/control/KeyState.h"
#include "window/control/LayoutControl.h"
#include "window/control/TextControl.h"

namespace Component {
namespace {

// The default keys of the edit menu's undo and redo, which the shortcut table reports
// for whatever key the user bound them to.
constexpr int undoCommand = 0x405A;
constexpr int redoCommand = 0x605A;

int layoutValue(const System::IniFile& style, const char* key, int fallback)
{
    return style.getSection("Layout").find(key).toInt(fallback);
}

// An empty file gives an empty string, while a file that cannot be opened gives nullopt, so
// callers can tell the two apart. Binary mode keeps line ends as they are in the file.
std::optional<std::string> readBytes(const std::wstring& path)
{
    std::ifstream file(System::toNarrow(path), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return bytes;
}

// Lower-casing lets the drop checks compare with one spelling, whatever case the file name uses.
std::wstring lowerExtension(const std::wstring& path)
{
    std::wstring extension = System::FileName::getExtension(path);
    for (auto& c : extension)
        c = wchar_t(std::towlower(c));
    return extension;
}

} // namespace

EffectTextSettingControl::EffectTextSettingControl(
    Window::WindowControl& parent, int x, int w, EffectTextSettingComponent& pane)
    : EditControl(parent, x, w)
    , pane_(pane)
{
    // Variation selectors would attach to the glyph before them invisibly.
    inputFilter = L"[^\\uFE00-\\uFE0F]";
    // A right click offers cut, copy, paste and select all, as in any text field.
    contextMenuFlag = true;
    // Nothing can be edited until setTarget binds a text item and turns this on.
    enabled = false;
}

// Returns whether something was bound, so a caller can skip its own update when nothing changed.
// The raw item pointer is dropped together with the object and effect references kept beside it.
bool EffectTextSettingControl::clearTarget()
{
    if (!targetItem)
        return false;
    targetObject.reset();
    targetEffect.reset();
    targetItem = nullptr;
    text.clear();
    // All four positions go back to 0 along with the text. Left at their old values they would
    // point past the end of an empty string when the layout is rebuilt.
    selectionStart = selectionEnd = caret = anchor = 0;
    updateTextLayout();
    updateScroll();
    enabled = false;
    procPaint();
    return true;
}

// Hands the tag editing functions a copy to work on. The control changes when apply() is given the
// result, so a refused edit can simply be thrown away.
TextTagEditor::State EffectTextSettingControl::state() const
{
    TextTagEditor::State state;
    state.text = text;
    state.selectionStart = selectionStart;
    state.selectionEnd = selectionEnd;
    state.caret = caret;
    return state;
}

void EffectTextSettingControl::apply(const TextTagEditor::State& state)
{
    text = state.text;
    selectionStart = state.selectionStart;
    selectionEnd = state.selectionEnd;
    caret = state.caret;
    // State carries no anchor, so it is worked out here. A selection from 3 to 7 puts the anchor
    // at 3, and with no selection and the caret at 5 it becomes 5.
    anchor = state.selectionStart < state.selectionEnd ? state.selectionStart : state.caret;
}

// The layout is rebuilt first, because the caret, scroll and input method positions that follow
// depend on where the new text lies.
void EffectTextSettingControl::showChange()
{
    updateTextLayout();
    showCaret();
    updateScroll();
    updateImePosition();
    procPaint();
    if (mouseService)
        mouseService->setCurrentCursor(Window::MouseCursor::hidden);
}

bool EffectTextSettingControl::procDropOver(int, int, Window::DropRecord& drop)
{
    // Only the first of several dropped files counts, and a pane without a bound text item refuses
    // the drop.
    if (!targetItem || drop.files.empty() || lowerExtension(drop.files.front()) != L"txt")
        return false;
    drop.accept = true;
    Window::ToolTips::showAtCursor(L"テキストを追加", -1);
    return true;
}

// Repeats the test of procDropOver, then inserts the file's text and commits it like a typed
// change.
bool EffectTextSettingControl::procDrop(int, int, Window::DropRecord& drop)
{
    Window::ToolTips::hide();
    if (!targetItem || drop.files.empty() || lowerExtension(drop.files.front()) != L"txt")
        return false;
    drop.accept = true;
    auto bytes = readBytes(System::FileName::expanded(drop.files.front()));
    std::wstring inserted;
    // UTF-8 is tried first because it can be checked: text in an ANSI code page with non-ASCII
    // letters rarely forms valid UTF-8. The other way round, UTF-8 bytes could pass as ANSI and
    // come out garbled.
    if (bytes && System::isValidUtf8(*bytes))
        inserted = System::toWide(*bytes);
    else if (!bytes || !Platform::Os::ansiToWide(*bytes, inserted)) {
        if (auto* ui = pane_.edit().ui())
            ui->postError(L"ファイルの読み込みに失敗しました");
        // The drop is still reported as handled, since the file was of the right kind. The text is
        // left untouched.
        return true;
    }
    insertText(inserted);
    pane_.textChanged();
    return true;
}

void EffectTextSettingControl::procDropLeave() { Window::ToolTips::hide(); }

EffectTextSettingComponent::EffectTextSettingComponent(Window::WindowService& service, Edit::EditService& edit,
    Event::EventService* events, const System::IniFile& style, System::IniFile& store)
    : WindowClient(service, paneTitle, "Window.setting.text", Placement { 0.5f, 0.7f, 0.8f, 1.0f, 3, false }, floatable)
    , edit_(edit)
    , events_(events)
    , binding_(options, store)
    , rowHeight_(layoutValue(style, "SettingItemHeight", 20))
    , scrollBarSize_(layoutValue(style, "ScrollBarSize", 20))
{
    // The root is filled in before any control is made, because title_ and body_ are built on it,
    // and the editor and scroll bar on body_ in turn.
    root_.pane = this;
    root_.window = window;
    root_.sourceRect = &rectangle;
    root_.clipRect = &rectangle;
    title_ = std::make_unique<Control::TextControl>(root_, 4, 0, 0, rowHeight_, paneTitle, 0);
    title_->builtIn = true;
    body_ = std::make_unique<Control::LayoutControl>(root_, 8, rowHeight_ + 8, -8, -8);
    editor_ = std::make_unique<EffectTextSettingControl>(*body_, 0, -scrollBarSize_, *this);
    scrollBar_ = std::make_unique<Control::EditScrollBarControl>(*body_, *editor_, -scrollBarSize_, scrollBarSize_);
    // Each change the editor reports is written to the item at once, so the pane has no separate
    // apply step. Keys go through handleKey, which claims the pane's own ones.
    editor_->onChange = [this](Control::EditControl&) { commitText(); };
    editor_->onKey = [this](int key) { return handleKey(key); };
    title_->textBrush = Window::StyleBrushList::TextDisable;
    if (events_) {
        events_->focusObject.add(this, [this](const std::shared_ptr<Edit::Object>& object) { followFocus(object); });
        // Any edit may have deleted the bound object or changed its text.
        events_->objectChanged.add(this, [this](const std::shared_ptr<Edit::Object>&) { refreshTarget(); });
        // A change of scene settings may bring another current scene, so the focus is read afresh.
        // With no scene the target becomes null and the editor is emptied.
        events_->sceneSettings.add(this, [this](int) {
            auto scene = edit_.currentScene();
            followFocus(scene ? scene->focusObject : nullptr);
        });
    }
    edit_.setTextPane(this);
}

EffectTextSettingComponent::~EffectTextSettingComponent()
{
    // Another pane may have registered itself since, and its entry must not be wiped.
    if (edit_.textPane() == this)
        edit_.setTextPane(nullptr);
    // The handlers capture this, so they have to be gone before the pane is.
    if (events_)
        events_->removeInstance(this);
}

// A visible pane binds the focused object. A hidden one asks to be shown, if the option is on and
// the object has a text item, and leaves the binding to setVisible.
void EffectTextSettingComponent::followFocus(const std::shared_ptr<Edit::Object>& object)
{
    if (!isHidden()) {
        setTarget(object);
        return;
    }
    if (showWindowFocusTextObject != 0 && object && Effect::EffectItemRef::findTextItem(object).item)
        windowService->showWindowClient(*this);
}

void EffectTextSettingComponent::setVisible(bool visible)
{
    // The base call comes first because setTarget binds nothing while isHidden() is true.
    WindowClient::setVisible(visible);
    if (visible) {
        auto scene = edit_.currentScene();
        setTarget(scene ? scene->focusObject : nullptr);
    } else if (editor_->clearTarget()) {
        title_->textBrush = Window::StyleBrushList::TextDisable;
    }
}

void EffectTextSettingComponent::setTarget(const std::shared_ptr<Edit::Object>& object)
{
    EffectTextSettingControl& editor = *editor_;
    Effect::EffectItemRef found;
    if (!isHidden() && object)
        found = Effect::EffectItemRef::findTextItem(object);
    // The cast gives null both when no item was found and when the item is of another type, so the
    // two cases end in the same clearing branch.
    auto* item = dynamic_cast<Effect::EffectItemText*>(found.item);
    if (!item) {
        // The editor is reloaded only if the object, effect or item differs. Focusing the same
        // text again keeps the caret and selection where they were.
        editor.clearTarget();
    } else if (editor.targetObject != object || editor.targetEffect != found.effect || editor.targetItem != item) {
        editor.targetObject = object;
        editor.targetEffect = found.effect;
        editor.targetItem = item;
        editor.text = item->text;
        editor.selectionStart = editor.selectionEnd = editor.caret = editor.anchor = 0;
        editor.enabled = true;
        editor.updateTextLayout();
        editor.updateScroll();
    }
    title_->textBrush = editor.targetItem ? Window::StyleBrushList::Text : Window::StyleBrushList::TextDisable;
    procPaint();
}

// Runs on every object change, whichever object it concerns. It lets go of a target that has
// vanished, or takes over text that was changed elsewhere.
void EffectTextSettingComponent::refreshTarget()
{
    EffectTextSettingControl& editor = *editor_;
    if (!editor.targetItem || committing_)
        return;
    const auto& object = editor.targetObject;
    // A layer of -1 marks an object that is no longer placed. The effect is looked up as well,
    // since it can be removed while its object stays.
    bool gone = !object || object->layer == -1;
    if (!gone) {
        const auto& effects = object->effects;
        gone = std::find(effects.begin(), effects.end(), editor.targetEffect) == effects.end();
    }
    if (gone) {
        editor.clearTarget();
        title_->textBrush = Window::StyleBrushList::TextDisable;
        procPaint();
        return;
    }
    // Equal text ends the refresh early, which spares the layout work when the change was to
    // something else.
    if (editor.text == editor.targetItem->text)
        return;
    editor.text = editor.targetItem->text;
    // Positions are cut to the new length, not reset. If the text shrinks from 10 characters to 4,
    // a caret at 8 moves to 4 and one at 2 stays.
    const int length = int(editor.text.size());
    editor.caret = std::min(editor.caret, length);
    editor.anchor = std::min(editor.anchor, length);
    editor.selectionStart = std::min(editor.selectionStart, length);
    editor.selectionEnd = std::min(editor.selectionEnd, length);
    editor.updateTextLayout();
    editor.updateScroll();
    procPaint();
}

void EffectTextSettingComponent::commitText()
{
    EffectTextSettingControl& editor = *editor_;
    if (!editor.targetItem)
        return;
    // The section's own refresh would read back the text being written.
    committing_ = true;
    {
        Edit::UpdateSection section(edit_);
        // The setting pane's text row shows the new text: else its next edit would write
        // the old one back over what was typed here.
        section.updateSetting = true;
        section.updateTimeSetting = true;
        section.notifyObject = true;
        section.object = editor.targetObject;
        section.beginUndoStep();
        // The undo record is made while the item still holds the old text, then the text is
        // written, and the change is announced last.
        section.undoService().addEffectUndoUpdate(editor.targetEffect);
        editor.targetItem->text = editor.text;
        ItemValueCommit::notifyItemChange(section, editor.targetObject, editor.targetEffect, *editor.targetItem);
    }
    // Cleared after the inner block has closed, so the section is destroyed while refreshTarget is
    // still held off.
    committing_ = false;
}

// For changes made by the pane itself, not by typing: the editor's display is brought up to date
// first, then the text is committed.
void EffectTextSettingComponent::textChanged()
{
    editor_->showChange();
    commitText();
}

// Works on a copy of the state and applies it whole, so text, selection and caret change together.
// The closing part is passed on for tags that come as a pair.
void EffectTextSettingComponent::insertText(const std::wstring& text, const std::wstring& closing)
{
    if (!editor_->targetItem)
        return;
    auto state = editor_->state();
    TextTagEditor::insertText(state, text, closing);
    editor_->apply(state);
    textChanged();
}

void EffectTextSettingComponent::replaceField(int start, int end, const std::wstring& value)
{
    EffectTextSettingControl& editor = *editor_;
    // The range was taken when the menu was built, so it is checked against the text as it is now.
    // An empty range is refused too.
    if (!editor.targetItem || start >= end || end > int(editor.text.size()))
        return;
    auto state = editor.state();
    state.text.replace(size_t(start), size_t(end - start), value);
    state.selectionStart = state.selectionEnd = 0;
    // The caret lands right behind the new value. Replacing 7 to 13 with 8 characters puts it at
    // 15, and as the selection is empty, apply() sets the anchor there as well.
    state.caret = start + int(value.size());
    editor.apply(state);
    textChanged();
}

// Returns true for keys the pane takes and false for those it leaves to the editor. Without a
// bound item it takes none.
bool EffectTextSettingComponent::handleKey(int key)
{
    EffectTextSettingControl& editor = *editor_;
    if (!editor.targetItem)
        return false;
    if (Control::KeyState::isHeld(Control::KeyState::ctrl)) {
        auto state = editor.state();
        // Three outcomes: empty means the key is not one of these, false means it is but nothing
        // changed, and true means there is a new state to apply.
        std::optional<bool> changed;
        switch (key) {
        case Window::vkSpace:
            showTagMenu();
            return true;
        case Window::vkLeft:
            changed = TextTagEditor::moveSelection(state, -1, 0);
            break;
        case Window::vkUp:
            changed = TextTagEditor::moveSelection(state, 0, -1);
            break;
        case Window::vkRight:
            changed = TextTagEditor::moveSelection(state, 1, 0);
            break;
        case Window::vkDown:
            changed = TextTagEditor::moveSelection(state, 0, 1);
            break;
        case Window::vkAdd:
            changed = TextTagEditor::resizeSelection(state, 1);
            break;
        case Window::vkSubtract:
            changed = TextTagEditor::resizeSelection(state, -1);
            break;
        default:
            break;
        }
        // These keys are the pane's even when there is no selection to wrap.
        if (changed) {
            if (*changed) {
                editor.apply(state);
                textChanged();
            }
            return true;
        }
    }
    // With a lookup set, a rebound key arrives as the default undo or redo value. Without one, the
    // key joined with the held modifiers is compared directly.
    const int command = findKeyCommand ? findKeyCommand(key) : (key | Control::KeyState::held());
    if (command != undoCommand && command != redoCommand)
        return false;
    // Undo and redo act on the bound item's text alone. The key counts as taken even when there is
    // no undo service.
    if (auto* undo = edit_.undoService()) {
        if (command == undoCommand)
            undo->undoText(edit_, *editor.targetItem);
        else
            undo->redoText(edit_, *editor.targetItem);
    }
    return true;
}

const std::vector<TextTagEditor::Word>& EffectTextSettingComponent::wordList()
{
    // An empty list is not kept, so the folders are searched again on the next call. Once words
    // have been found the file is not read again.
    if (wordsLoaded_ && !words_.empty())
        return words_;
    wordsLoaded_ = true;
    for (const auto& folder : wordListFolders) {
        auto bytes = readBytes(System::FileName::expanded(folder + L"/default.word"));
        if (!bytes)
            continue;
        // The first folder with a readable file wins and later ones are not merged in, so the
        // order of wordListFolders is their priority.
        words_ = TextTagEditor::parseWordList(*bytes);
        break;
    }
    return words_;
}

// The menu depends on where the caret is: on a colour or font field it offers values for that
// field, elsewhere the word list.
void EffectTextSettingComponent::showTagMenu()
{
    EffectTextSettingControl& editor = *editor_;
    const auto target = TextTagEditor::menuTarget(editor.text, editor.caret);
    Window::PopupMenu menu;
    using Kind = TextTagEditor::MenuTarget::Kind;
    // A field whose menu callback is not set falls back to the word list, so an empty callback is
    // not called.
    const bool field = target.kind != Kind::wordList && (target.kind == Kind::color ? bool(colorMenu) : bool(fontMenu));
    if (field) {
        // Selects the field so the user sees what a choice will replace, with the anchor at its
        // start and the caret at its end.
        editor.selectionStart = target.fieldStart;
        editor.selectionEnd = target.fieldEnd;
        editor.caret = target.fieldEnd;
        editor.anchor = target.fieldStart;
        editor.procPaint();
        // The target is captured by value, because the local one is gone if the choice is made
        // after this function returns.
        auto chosen
            = [this, target](const std::wstring& value) { replaceField(target.fieldStart, target.fieldEnd, value); };
        if (target.kind == Kind::color)
            colorMenu(menu, chosen);
        else
            fontMenu(menu, editor.text.substr(size_t(target.fieldStart), size_t(target.fieldEnd - target.fieldStart)),
                chosen);
    } else {
        // Each entry holds its own copies of the text and closing part, so it does not depend on
        // words_ staying as it is.
        for (const auto& word : wordList())
            menu.insertItem(word.label + L"\t" + word.text,
                [this, text = word.text, closing = word.closing] { insertText(text, closing); });
    }
    menu.show();
}

void EffectTextSettingComponent::procPaint()
{
    paintPane(Window::StyleBrushList::Background, { title_.get(), editor_.get(), scrollBar_.get() });
}

void EffectTextSettingComponent::procMove() { root_.updateLayoutRect(); }

// The wheel goes to the scroll bar wherever the pointer is over the pane.
void EffectTextSettingComponent::procWheel(int x, int y, int delta) { scrollBar_->procWheel(x, y, delta); }

void EffectTextSettingComponent::createWindowMenu(Window::BaseMenu& menu)
{
    Window::BaseMenu sub(menu, L"オプション");
    // This option is what followFocus reads while the pane is hidden.
    sub.insertToggle(L"テキストオブジェクトのフォーカス時にウィンドウを表示", showWindowFocusTextObject);
    WindowClient::createWindowMenu(menu);
}

} // namespace Component
