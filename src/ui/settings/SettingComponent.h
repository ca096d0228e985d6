// The object setting pane: the focused object of the current scene shown as a stack of
// effect blocks under a header strip, with a scroll bar at its right edge. It follows
// the focus, the frame and edits through the event service, keeps the pane options
// the rows read, and holds the effect clipboard of the blocks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit/SettingPaneRefresh.h"
#include "foundation/Config.h"
#include "ui/settings/EffectEditing.h"
#include "window/LayoutVector.h"
#include "window/WindowClient.h"

namespace Edit {
class CommandDialogs;
class EditService;
class Object;
}

namespace Event {
class EventService;
}

namespace Effect {
class EffectBase;
class EffectItemColor;
class EffectItemNumber;
class MovementBase;
}

namespace Window {
class BaseMenu;
class Painter;
}

namespace Control {
class ScrollBarControl;
}

namespace Component {

class EffectSetting;
class SettingHeader;

class SettingComponent : public Window::WindowClient, public Edit::SettingPaneRefresh {
public:
    // Reads a typed number or expression: its value, or nothing when it is not one.
    using Calculator = std::function<std::optional<double>(const std::wstring& text)>;
    // Fills a menu that a later part builds (the filter list, presets); empty: no entry.
    using MenuFiller = std::function<void(Window::BaseMenu& menu, const std::shared_ptr<Edit::Object>& target,
        const std::shared_ptr<Effect::EffectBase>& insertion)>;

    static constexpr const wchar_t* paneTitle = L"オブジェクト設定";

    // style: the style store (section "Layout" gives the sizes); dialogs: those of the
    // edit commands (alias names, section lengths), or none.
    SettingComponent(Window::WindowService& window, Edit::EditService& edit, Event::EventService* events,
        const System::IniFile& style, Edit::CommandDialogs* dialogs = nullptr);
    ~SettingComponent() override;

    // Targets and frames.
    void setTarget(const std::shared_ptr<Edit::Object>& object);
    void setFrame(int frame);
    void onObjectChanged(const std::shared_ptr<Edit::Object>& object);
    void onSceneChanged();

    // Scrolling: clamps and applies; scrollTo repaints as well.
    void setScrollPosition(int position);
    void scrollTo(int position);
    int scrollMaximum() const;

    void rebuildBlocks();
    void layoutBlocks();
    void updateSectionIndex(int frame);
    void updateItemValues();
    // layoutBlocks, lay out, repaint: after a fold or a reorder.
    void relayout();
    // Folds every effect of the target when any is unfolded, else unfolds every one.
    void foldAll();
    // Sets an option; the rows that read it are rebuilt from the loop.
    void setOption(System::Config::Int& option, int value);
    // The block of an effect, or null.
    EffectSetting* findBlock(const Effect::EffectBase* effect) const;
    void setFocusedEffect(Effect::EffectBase* effect);

    // Window::WindowClient
    void procPaint() override;
    void procMove() override;
    void createWindowMenu(Window::BaseMenu& parent) override;
    void setVisible(bool visible) override;
    void procRButtonDown(int x, int y) override;
    void procDrag(int dx, int dy) override;
    void procCaptureLost() override;
    void procWheel(int x, int y, int delta) override;
    void procContextMenu(int x, int y) override;

    // Edit::SettingPaneRefresh (the object setting pane's part; the other panes are not
    // shown here).
    void resetSection() override;
    void resetSetting() override;
    void updateSetting() override;
    void showSectionAt(int frame) override;
    void updateTimeSetting(const std::shared_ptr<Edit::Object>&) override { }
    void updateColorSetting() override { }
    void updateTextSetting() override { }

    // The pane menus, filled into a menu (the pane's context menu and the option items).
    void fillPaneMenu(Window::BaseMenu& menu);
    void fillOptionMenu(Window::BaseMenu& menu);

    void paint(Window::Painter& painter);
    // Draws with window coordinates, clipped to the area the blocks scroll in, at once.
    void paintInViewport(const std::function<void(Window::Painter& painter)>& draw);

    Edit::EditService& edit;
    Event::EventService* events;

    System::Config::Group options { "Setting" };
    System::Config::Int sectionViewMode { options, "SectionViewMode", 2 };
    System::Config::Int slideMouseHidden { options, "SlideMouseHidden", 0 };
    System::Config::Int sliderButtonHidden { options, "SliderButtonHidden", 0 };
    System::Config::Int sliderCursorHidden { options, "SliderCursorHidden", 0 };
    System::Config::Int sliderMoveMode { options, "SliderMoveMode", 1 };
    System::Config::Int sliderMoveRatio { options, "SliderMoveRatio", 100 };
    System::Config::Int displayPositionByFrame { options, "DisplayPositionByFrame", 0 };
    System::Config::Int sliderDirectMove { options, "SliderDirectMove", 0 };
    System::Config::Int visibleSubGroupLabel { options, "VisibleSubGroupLabel", 1 };

    int sectionIndex = 0;
    int pointIndex = 0;
    int sectionCount = 0;
    EffectEditing editing;
    std::shared_ptr<Edit::Object> target;
    int contentHeight = 0;
    int headerHeight;
    int itemHeight; // the style's row height; rows are two pixels taller
    int headerWidth;
    int marginWidth;
    int scrollBarSize;
    int dragOrigin = 0;
    int scrollPosition = 0;
    // The effect of the block being pressed or whose menu is open.
    Effect::EffectBase* focusedEffect = nullptr;

    // What a key pressed during a block's press stands for: the default key code (with
    // the modifier bits) of the shortcut command bound to it, so rebound keys work.
    std::function<int(int virtualKey)> findKeyCommand = [](int key) { return key; };
    // The dialogs of the edit commands (alias names); null: those commands do nothing.
    Edit::CommandDialogs* dialogs = nullptr;
    // The dialog "スライダーの移動量の設定": shows mode and ratio, true on OK with the
    // values the user gave; empty: the menu entry is greyed.
    std::function<bool(int& mode, int& ratio)> sliderSettingDialog;
    // The movements a number row offers for its item, in menu order.
    std::function<std::vector<const Effect::MovementBase*>(const Effect::EffectItemNumber& item)> movementList;
    // Shows the time-control pane on an object's number item; empty until that pane exists.
    std::function<void(const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item)> showTimeControl;
    // Told when a number row is given a time-control movement; the time-control pane
    // takes the item as its target when its setting asks for it. Empty until that pane exists.
    std::function<void(const std::shared_ptr<Edit::Object>& object, Effect::EffectItemNumber& item)> timeControlChosen;
    MenuFiller filterMenu;
    MenuFiller presetMenu;
    // The switch menu of a block's effect (filters of the same label, inputs of the same
    // label, or a control's alternatives), given the target and the effect.
    MenuFiller switchMenu;
    // The input and output effect lists of an input's block, given the target.
    MenuFiller inputMenu;
    MenuFiller outputMenu;
    // The open-file dialog: path holds the start name and takes the chosen file; filter is
    // a filter define (display text and patterns, each ended by a NUL). Empty: the rows
    // offer no file choice.
    std::function<bool(std::wstring& path, const std::wstring& filter)> openFile;
    // The input service's filters of readable files, of image files and of video files.
    enum class FileKind { readable, image, video };
    std::function<std::wstring(FileKind kind)> fileFilter;
    // The preset colours as menu entries; choosing one gives its red, green and blue
    // (0..1). Empty: the colour row's name opens no menu.
    std::function<void(Window::BaseMenu& menu, std::function<void(float r, float g, float b)> chosen)> presetColorMenu;
    // The installed fonts as menu entries, current marked; choosing one gives its family
    // name (empty for a define without one). Empty: the font row's name opens no menu.
    std::function<void(
        Window::BaseMenu& menu, const std::wstring& current, std::function<void(const std::wstring& family)> chosen)>
        fontMenu;
    // Opens the colour pane on a colour item of the target (and of the other selected
    // objects). Empty until that pane exists: the colour row offers no pane icon.
    std::function<void(const std::shared_ptr<Edit::Object>& object, Effect::EffectItemColor& item)> showColorPane;

    // Runs work from the loop, after the handler that asks for it has returned, unless the
    // pane is gone by then: for rows that rebuild the rows they belong to.
    void runLater(std::function<void()> work);

    Window::LayoutVector topArea;
    Window::LayoutVector blockArea;
    Window::MouseRect viewport;
    std::unique_ptr<SettingHeader> header;
    std::unique_ptr<Control::ScrollBarControl> scrollBar;
    std::vector<std::unique_ptr<EffectSetting>> blocks;

private:
    void rebuildNow();

    std::unique_ptr<System::Config::Binding> optionsBinding_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool rebuildPending_ = false;
    bool rightDrag_ = false;
    friend struct SettingComponentProbe; // tests wait for a rebuild asked for
};

} // namespace Component
