// The colour pane: edits one colour item of the focused object (and the same item of
// the other selected objects) through a preview swatch, RGB and HSV rows, a colour
// circle and a palette grid. Every change ends in applyColor, which writes the colour
// as an undoable edit; a drag or a slider gesture is one undo step.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit/SettingPaneRefresh.h"
#include "effect/item/EffectItemRef.h"
#include "foundation/Config.h"
#include "foundation/IniFile.h"
#include "media/ColorConversion.h"
#include "window/LayoutVector.h"
#include "window/WindowClient.h"
#include "window/WindowMouse.h"

namespace Control {
class RectControl;
}

namespace Edit {
class EditService;
class Object;
}

namespace Effect {
class EffectItemColor;
class PaletteManager;
}

namespace Event {
class EventService;
}

namespace Window {
class BaseMenu;
struct PickedColor;
}

namespace Component {

class ColorSetting;
class EffectColorCircleControl;
class EffectColorInputRGBControl;
class EffectColorInputHSVControl;
class EffectColorPaletteControl;
class EffectColorPreviewControl;
class WindowTitleControl;

class EffectColorSettingComponent : public Window::WindowClient, public Edit::SettingPaneRefresh {
public:
    static constexpr const wchar_t* paneTitle = L"色設定";

    using Color = Media::ColorRGBA;

    // Where the children go, in pixels: a rectangle whose x, y, w, h are read as layout
    // values (a negative x counts from the right edge, a w of 0 or less reaches the right
    // edge minus its size).
    using Rect = Window::MouseRect;
    struct Layout {
        Rect preview;
        Rect rgb;
        Rect hsv;
        Rect circle;
        Rect palette;
    };
    // The pane w x ht, margin m, row height h, needed width of a row column.
    static Layout computeLayout(int w, int ht, int m, int h, int needed);

    // The dialogs the pane and its palette grid open, from the shell. An empty hook
    // leaves its menu entry out.
    struct Dialogs {
        // Title, label, value, limits: the entered number, nothing on Cancel.
        std::function<std::optional<int>(
            const std::wstring& title, const std::wstring& label, int value, int minimum, int maximum)>
            inputInteger;
        // Name and label with a list of labels to offer; false on Cancel.
        std::function<bool(const std::wstring& title, std::wstring& name, std::wstring& label,
            const std::vector<std::wstring>& labels)>
            nameLabel;
        // The same with a label path (folders joined by '\').
        std::function<bool(const std::wstring& title, std::wstring& name, std::wstring& label,
            const std::vector<std::wstring>& labels)>
            nameLabelFolder;
        // A question with OK and Cancel; true for OK.
        std::function<bool(const std::wstring& text)> confirm;
    };

    // style: the style store ("Layout" sizes); store: the main settings store; events may
    // be null (nothing is followed); palettes may be null (the grid shows nothing).
    EffectColorSettingComponent(Window::WindowService& service, Edit::EditService& edit, Event::EventService* events,
        const System::IniFile& style, System::IniFile& store, Effect::PaletteManager* palettes);
    ~EffectColorSettingComponent() override;

    // Window::WindowClient
    void procPaint() override;
    void procMove() override;
    void createWindowMenu(Window::BaseMenu& menu) override;
    void procContextMenu(int x, int y) override;

    // Edit::SettingPaneRefresh: only the colour pane's part.
    void resetSection() override { }
    void resetSetting() override { }
    void updateSetting() override { }
    void updateTimeSetting(const std::shared_ptr<Edit::Object>&) override { }
    void updateColorSetting() override { updateColor(); }
    void updateTextSetting() override { }

    // Follows the focus: the first colour item of the object's first effect, or none.
    void setTargetObject(const std::shared_ptr<Edit::Object>& object);
    // Binds one colour item of the object (with the same item of the other selected
    // objects when asked) and shows the pane. An item the object does not hold is ignored.
    void setTarget(const std::shared_ptr<Edit::Object>& object, Effect::EffectItemColor* item, bool withCompanions);
    bool hasTarget() const { return target.item != nullptr; }
    // Reads the colour of the bound item again (after an edit, undo or redo).
    void updateColor();
    // The current colour, with hue and saturation kept for black and grey.
    void setColor(const Color& colour);
    // The current colour from hue, saturation and value, all three kept as given.
    void setHsv(float h, float s, float v);
    // Writes the current colour into the target as an edit.
    void applyColor();
    // A gesture of many changes (a drag, a slider press) is one undo step.
    void beginGesture();
    void endGesture();
    // The preview's swap of the current and the previous colour.
    void swapColors();
    void updateTitle();
    void redrawColorControls();
    void showTargetMenu();
    // One entry per colour item of the focused object; the current target's is marked.
    void fillTargetMenu(Window::BaseMenu& menu, const std::vector<Effect::EffectItemRef>& items);
    void startScreenPick();
    void finishScreenPick(const Window::PickedColor* picked);
    // Both row blocks show the current values again.
    void updateRows();
    // Runs a change of the palettes (their preset colours) inside an edit section that
    // refreshes the time-control pane and tells the object listeners.
    void inPaletteSection(const std::function<void()>& change);
    // The colour items of the object's effects, as the target menu lists them.
    static std::vector<Effect::EffectItemRef> colorItems(const std::shared_ptr<Edit::Object>& object);

    // Two colours are the same for the pane when their bytes are.
    static bool sameBytes(const Color& a, const Color& b);
    // The grey that keeps an outline visible on a colour.
    static float contrastGrey(const Color& colour);

    Edit::EditService& edit;
    Effect::PaletteManager* palettes;
    Dialogs dialogs;
    Effect::EffectItemRef target;
    Color current;
    Color previous;
    Color copied;
    float hue = 0;
    float saturation = 0;
    float value = 0;
    int margin;
    int rowHeight;
    bool picking = false;

    System::Config::Group options { "Window.setting.color" };
    System::Config::Int colorCircleAngle { options, "ColorCircleAngle", 60 };
    System::Config::String selectPalette { options, "SelectPalette", L"" };

    std::unique_ptr<WindowTitleControl> title;
    std::unique_ptr<Control::RectControl> strip;
    std::unique_ptr<EffectColorPreviewControl> preview;
    std::unique_ptr<EffectColorInputRGBControl> rgbRows;
    std::unique_ptr<EffectColorCircleControl> circle;
    std::unique_ptr<EffectColorInputHSVControl> hsvRows;
    std::unique_ptr<EffectColorPaletteControl> palette;

private:
    // Records the target's effects (and the others') into the undo step in progress.
    void recordTargetUndo();

    Event::EventService* events_;
    bool gestureOpen_ = false;
    System::Config::Binding binding_;
    Window::LayoutVector root_;
    std::shared_ptr<ColorSetting> colorSetting_;
};

} // namespace Component
