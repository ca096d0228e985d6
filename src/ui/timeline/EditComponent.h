// The timeline pane: the current scene's layers over time, with the scene button, time
// ruler, layer header column and object area around one view model. The application
// creates one and docks it; everything the pane needs is handed in.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/IniFile.h"
#include "ui/timeline/GridTempDialog.h"
#include "ui/timeline/TimelineView.h"
#include "window/LayoutVector.h"
#include "window/WindowClient.h"

namespace Control {
class ScrollBarControl;
class ZoomGaugeControl;
}

namespace Edit {
class CommandDialogs;
class EditService;
}

namespace Window {
class BaseMenu;
class StyleBrushList;
class WindowService;
}

namespace Component {

class EditLayerHeaderControl;
class EditLayerObjectControl;
class TimeGaugeControl;
class TimelineFillControl;

class EditComponent : public Window::WindowClient {
public:
    static constexpr const wchar_t* paneTitle = L"レイヤー編集";
    // The preview pane as the frame-ready listeners name it, and the render task type
    // of its playback.
    static constexpr int previewPane = 1;
    static constexpr int playbackTaskType = 3;

    // style: the style store ("Layout", "Color", "Font"); store: the main settings store
    // (the "Edit" options and the pane's placement), both outliving the pane. dialogs:
    // the command dialogs, or null.
    EditComponent(Window::WindowService& service, Edit::EditService& edit, const System::IniFile& style,
        System::IniFile& store, Edit::CommandDialogs* dialogs = nullptr);
    ~EditComponent() override;

    void procPaint() override;
    void procMove() override;
    void createWindowMenu(Window::BaseMenu& menu) override;

    // The option items of the pane (the timeline's options sub-menu and its flags).
    void addOptionItems(Window::BaseMenu& menu);
    // Puts the zoom gauge and horizontal bar at the top or the bottom, as the option says.
    void updateScrollBarPlacement();

    // The tempo grid dialog; on OK its values go to the scene and the new-scene defaults.
    void openTempoDialog();
    // Stores a tempo grid in the current scene (no undo step) and the new-scene defaults.
    void applyTempoGrid(const Dialog::GridTempDialog::Tempo& tempo);

    // The layer and frame under a point of the screen (screen true) or under the last
    // pointer position seen over this pane; true only when the point lies in the object
    // area. Both answers are at least 0 and follow the view's scroll and zoom.
    bool layerFrameAt(bool screen, int x, int y, int& layer, int& frame) const;

    TimelineView& view() { return *view_; }
    EditLayerObjectControl& objectArea() { return *objects_; }
    EditLayerHeaderControl& layerHeader() { return *header_; }

private:
    void repaint(const TimelineView::Refresh& refresh);
    // Shows the view's scroll ranges and zoom on the bars and the gauge.
    void syncBars();
    void registerListeners();

    Edit::EditService& edit_;
    const System::IniFile& style_;
    System::IniFile& store_;
    Edit::CommandDialogs* dialogs_;
    std::unique_ptr<TimelineView> view_;
    Window::LayoutVector root_;
    std::unique_ptr<TimelineFillControl> sceneButton_;
    std::unique_ptr<TimeGaugeControl> ruler_;
    std::unique_ptr<EditLayerHeaderControl> header_;
    std::unique_ptr<EditLayerObjectControl> objects_;
    std::unique_ptr<Control::ZoomGaugeControl> zoomGauge_;
    std::unique_ptr<Control::ScrollBarControl> horizontalBar_;
    std::unique_ptr<Control::ScrollBarControl> verticalBar_;
};

} // namespace Component
