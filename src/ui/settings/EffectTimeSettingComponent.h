// The time-control pane: a title bar over the curve editor of one number item whose
// movement is a time-control movement. The target follows the focused object, the
// title's target menu or a number row's icon; the editor follows the current frame and
// every edit; curve presets are loaded from and saved to movement-parameter files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/SettingPaneRefresh.h"
#include "foundation/Config.h"
#include "foundation/IniFile.h"
#include "window/LayoutVector.h"
#include "window/WindowClient.h"

namespace Edit {
class EditService;
class Object;
}

namespace Effect {
class EffectItemNumber;
class MovementParamsManager;
}

namespace Event {
class EventService;
}

namespace Window {
class BaseMenu;
class WindowService;
}

namespace Component {

class EffectTimeSettingControl;
class WindowTitleControl;

class EffectTimeSettingComponent : public Window::WindowClient, public Edit::SettingPaneRefresh {
public:
    static constexpr const wchar_t* paneTitle = L"時間制御編集";
    static constexpr const wchar_t* barTitle = L"時間制御";

    // What saving a preset asks of the shell's dialogs.
    struct PresetDialogs {
        // The name and label dialog; both carry over between calls. False on Cancel.
        std::function<bool(std::wstring& name, std::wstring& label, const std::vector<std::wstring>& labels)> askName;
        // True when an existing file may be replaced (Cancel is the default answer).
        std::function<bool(const std::wstring& text)> confirm;
        std::function<void(const std::wstring& text)> showError;
    };
    // Fills the preset menu: one entry per shown preset in its label folder; choosing one
    // gives its parameter list.
    using PresetMenu = std::function<void(Window::BaseMenu& menu, std::function<void(const std::vector<double>&)>)>;

    // style: the style store ("Layout" sizes); store: the main settings store; events may
    // be null (nothing is followed); presets may be null (the pane offers no presets).
    EffectTimeSettingComponent(Window::WindowService& service, Edit::EditService& edit, Event::EventService* events,
        const System::IniFile& style, System::IniFile& store, Effect::MovementParamsManager* presets = nullptr);
    ~EffectTimeSettingComponent() override;

    // Window::WindowClient
    void procPaint() override;
    void procMove() override;
    void setVisible(bool visible) override;
    void createWindowMenu(Window::BaseMenu& menu) override;

    // Edit::SettingPaneRefresh: only the time-control part.
    void resetSection() override { }
    void resetSetting() override { }
    void updateSetting() override { }
    void updateTimeSetting(const std::shared_ptr<Edit::Object>& sectionObject) override { refresh(sectionObject); }
    void updateColorSetting() override { }
    void updateTextSetting() override { }

    // Makes an object's number item the target and shows the pane (the number row's icon).
    void setTargetItem(const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item);
    // A number row was given a time-control movement: the same when the setting asks for it.
    void onTimeControlChosen(const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item);
    void updateTitle();
    // The end of an edit that asked for this pane: reload the curve or drop a target gone.
    void refresh(const std::shared_ptr<Edit::Object>& sectionObject);
    void onFocusObjectChanged(const std::shared_ptr<Edit::Object>& object);
    // The title's target menu and the title bar's preset menu.
    void showTargetMenu();
    void showPresetMenu();
    void fillTargetMenu(Window::BaseMenu& menu);
    void fillOptionMenu(Window::BaseMenu& menu);
    void createPreset();

    Edit::EditService& edit() { return edit_; }
    // The title shown for the target (target text and movement name); empty without one.
    std::wstring targetTitle() const;

    System::Config::Group options { "Window.setting.time" };
    System::Config::Int displaySectionPosition { options, "DisplaySectionPosition", 1 };
    System::Config::Int displaySectionTime { options, "DisplaySectionTime", 1 };
    System::Config::Int showWindowTargetMovement { options, "ShowWindowTargetMovement", 1 };

    PresetMenu presetMenu;
    PresetDialogs presetDialogs;
    // Where presets are saved ("%Default%" expanded); tests point elsewhere.
    std::wstring presetFolder;

private:
    Edit::EditService& edit_;
    Event::EventService* events_;
    Effect::MovementParamsManager* presets_;
    System::Config::Binding binding_;
    int itemHeight_;
    Window::LayoutVector root_;
    std::unique_ptr<WindowTitleControl> titleBar_;
    std::unique_ptr<EffectTimeSettingControl> editor_;
    std::wstring presetName_;
    std::wstring presetLabel_;
    friend struct EffectTimeSettingComponentProbe; // tests reach the curve editor and the title bar
};

} // namespace Component
