// The text pane: the text of the focused text object in a multi-line editor. Every edit
// is written back as one undo step; word-list phrases and control tags are inserted from
// menus, Ctrl with the arrows and the keypad +/- wraps the selection in position and size
// tags, Ctrl+Z / Ctrl+Shift+Z undo and redo only this text, and .txt files can be dropped
// into it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/SettingPaneRefresh.h"
#include "foundation/Config.h"
#include "foundation/IniFile.h"
#include "ui/settings/TextTagEditor.h"
#include "window/DropRecord.h"
#include "window/LayoutVector.h"
#include "window/WindowClient.h"
#include "window/control/EditControl.h"

namespace Control {
class EditScrollBarControl;
class LayoutControl;
class TextControl;
}

namespace Edit {
class EditService;
class Object;
}

namespace Effect {
class EffectBase;
class EffectItemText;
}

namespace Event {
class EventService;
}

namespace Window {
class BaseMenu;
class WindowService;
}

namespace Component {

class EffectTextSettingComponent;

// The pane's editor: an edit control bound to one text item.
class EffectTextSettingControl : public Control::EditControl {
public:
    EffectTextSettingControl(Window::WindowControl& parent, int x, int w, EffectTextSettingComponent& pane);

    bool procDropOver(int x, int y, Window::DropRecord& drop) override;
    bool procDrop(int x, int y, Window::DropRecord& drop) override;
    void procDropLeave() override;

    // Drops the target: empty and disabled. True when there was one.
    bool clearTarget();
    // The editor's text and selection as the tag editor works on them, and back.
    TextTagEditor::State state() const;
    void apply(const TextTagEditor::State& state);
    // After the text changed by a pane operation: layout, caret blink, scroll, IME, paint.
    void showChange();

    std::shared_ptr<Edit::Object> targetObject;
    std::shared_ptr<Effect::EffectBase> targetEffect;
    Effect::EffectItemText* targetItem = nullptr;

private:
    EffectTextSettingComponent& pane_;
};

class EffectTextSettingComponent : public Window::WindowClient, public Edit::SettingPaneRefresh {
public:
    static constexpr const wchar_t* paneTitle = L"テキスト編集";

    // What the tag menus need of the shell: the preset colour menu and the font menu
    // filled into a popup, each calling back with the chosen colour text or font name.
    using ColorMenu = std::function<void(Window::BaseMenu& menu, std::function<void(const std::wstring&)> chosen)>;
    using FontMenu = std::function<void(
        Window::BaseMenu& menu, const std::wstring& current, std::function<void(const std::wstring&)> chosen)>;

    // style: the style store ("Layout" sizes); store: the main settings store; events may
    // be null (nothing is followed).
    EffectTextSettingComponent(Window::WindowService& service, Edit::EditService& edit, Event::EventService* events,
        const System::IniFile& style, System::IniFile& store);
    ~EffectTextSettingComponent() override;

    // Window::WindowClient
    void procPaint() override;
    void procMove() override;
    void procWheel(int x, int y, int delta) override;
    void setVisible(bool visible) override;
    void createWindowMenu(Window::BaseMenu& menu) override;

    // Edit::SettingPaneRefresh: only the text pane's part.
    void resetSection() override { }
    void resetSetting() override { }
    void updateSetting() override { }
    void updateTimeSetting(const std::shared_ptr<Edit::Object>&) override { }
    void updateColorSetting() override { }
    void updateTextSetting() override { refreshTarget(); }

    // Binds the pane to the object's text item (none: no target).
    void setTarget(const std::shared_ptr<Edit::Object>& object);
    // Reads the target's text again at the end of an edit; drops a target that is gone.
    void refreshTarget();
    // Writes the editor's text into the item as one undo step.
    void commitText();
    // Inserts text (closing after the selection) as the word list and tag menus do.
    void insertText(const std::wstring& text, const std::wstring& closing);
    // Puts value in place of the tag field [start, end) chosen from a tag menu; an empty
    // field takes nothing.
    void replaceField(int start, int end, const std::wstring& value);
    // The editor's key hook; true when the key was handled here.
    bool handleKey(int key);
    // Ctrl+Space: the colour or font menu for the tag field at the caret, else the word list.
    void showTagMenu();
    // The word list, read on first use from %Default%, else %AppInstall%.
    const std::vector<TextTagEditor::Word>& wordList();
    // After the editor's text changed by a pane operation: layout, caret, commit.
    void textChanged();

    EffectTextSettingControl& editor() { return *editor_; }
    Edit::EditService& edit() { return edit_; }

    ColorMenu colorMenu;
    FontMenu fontMenu;
    // The key code with its held modifiers as the shortcut table stands it for (the
    // default code of the bound command); the raw key with the held modifiers without one.
    std::function<int(int key)> findKeyCommand;
    // Where the word list is looked for (the two folders in order); tests point elsewhere.
    std::vector<std::wstring> wordListFolders { L"%Default%", L"%AppInstall%" };

    System::Config::Group options { "Window.setting.text" };
    System::Config::Int showWindowFocusTextObject { options, "ShowWindowFocusTextObject", 0 };

private:
    void followFocus(const std::shared_ptr<Edit::Object>& object);

    Edit::EditService& edit_;
    Event::EventService* events_;
    System::Config::Binding binding_;
    int rowHeight_;
    int scrollBarSize_;
    Window::LayoutVector root_;
    std::unique_ptr<Control::TextControl> title_;
    std::unique_ptr<Control::LayoutControl> body_;
    std::unique_ptr<EffectTextSettingControl> editor_;
    std::unique_ptr<Control::EditScrollBarControl> scrollBar_;
    std::vector<TextTagEditor::Word> words_;
    bool wordsLoaded_ = false;
    bool committing_ = false;
};

} // namespace Component
