// The layer setting pane: X and Y offset, volume and pan of one layer on sliders, and
// its lock as a padlock on the title bar. It edits the cursor layer, or keeps its layer
// until asked to change it.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "foundation/Config.h"
#include "foundation/IniFile.h"
#include "ui/timeline/LayerSetting.h"
#include "window/LayoutVector.h"
#include "window/WindowClient.h"

namespace Control {
class CheckBitmapButtonControl;
class RectControl;
class SliderInputControl;
class TextControl;
}

namespace Edit {
class EditService;
}

namespace Window {
class WindowService;
}

namespace Component {

class WindowTitleControl;

class LayerSettingComponent : public Window::WindowClient {
public:
    static constexpr const wchar_t* paneTitle = L"レイヤー設定";

    // style: the style store ("Layout" sizes); store: the main settings store.
    LayerSettingComponent(
        Window::WindowService& service, Edit::EditService& edit, const System::IniFile& style, System::IniFile& store);
    ~LayerSettingComponent() override;

    void procPaint() override;
    void procMove() override;
    void setVisible(bool visible) override;
    void createWindowMenu(Window::BaseMenu& menu) override;

    // Picks the target and shows its values.
    void refreshTarget(bool force);

    System::Config::Group options { "Window.layer.setting" };
    System::Config::Int clickLayerChangeTarget { options, "ClickLayerChangeTarget", 0 };

private:
    Edit::EditService& edit_;
    LayerSetting setting_;
    System::Config::Binding binding_;
    Window::LayoutVector root_;
    Window::LayoutVector items_;
    Window::MouseRect itemRect_;
    std::unique_ptr<WindowTitleControl> titleBar_;
    std::unique_ptr<Control::RectControl> separator_; // under the title bar
    // Owned by the title bar.
    Control::CheckBitmapButtonControl* lock_ = nullptr;
    std::array<std::unique_ptr<Control::TextControl>, 4> labels_;
    std::array<std::unique_ptr<Control::SliderInputControl>, 4> sliders_;
    int margin_;
    int itemHeight_;
    int labelWidth_;
};

} // namespace Component
