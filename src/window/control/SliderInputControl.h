// The numeric input of the setting panes: a decrement button, a slider area that shows
// the value and changes it when dragged (a click without dragging turns it into a text
// field), and an increment button. The value is an integer count of steps, so every
// path (drag, buttons, keys, wheel, typing) lands exactly on a multiple of the step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "window/WindowControlRenderTarget.h"
#include "window/control/ButtonControl.h"
#include "window/control/EntryEditControl.h"
#include "window/control/RepeatClickButtonControl.h"

namespace Control {

class SliderInputControl : public Window::WindowControlRenderTarget {
public:
    // Evaluates a typed arithmetic expression (UTF-8, without any "return"); nullopt
    // when the script engine reports an error or there is none.
    using Calculator = std::function<std::optional<double>(const std::string& expression)>;
    // Reads one drag setting of the object setting pane ("SliderMoveMode", ...).
    using SettingReader = std::function<int(const std::string& key, int fallback)>;

    static void setCalculator(Calculator calculator);
    static void setSettingReader(SettingReader reader);
    static int setting(const std::string& key, int fallback);

    // The width runs to the parent's right edge.
    SliderInputControl(Window::WindowControl& parent, int x, int y, int h);
    SliderInputControl(Window::LayoutVector& area, int x, int y, int w, int h);
    ~SliderInputControl() override;

    void procPaint() override;
    void procMove() override;

    void setRange(double defaultValue, double minimumValue, double maximumValue, double stepValue);
    void setValue(double v);
    double getValue() const;
    void setValueMapping(std::function<double(double, bool)> toInternal,
        std::function<double(double, bool)> fromInternal, double mappingStep);
    void formatValueText();
    void setExpressionInput(bool on);
    void setEditMode(bool on);
    // Text typed in the field, moved by delta units (the wheel in edit mode). An emptied
    // field returns to the default; any other text that is no number keeps the value. The
    // number goes to the nearest step, or towards zero when typedValuesTruncated.
    void setValueFromText(const std::wstring& text, int delta);
    // The number a typed text stands for; nullopt for text that is no number (or a
    // result that is not finite).
    std::optional<double> executeCalc(const std::wstring& text) const;
    void updateDragRatio();
    void beginChange();
    void endChange();
    // The common tail of every change a user makes.
    void applyValue();

    class SliderButton : public ButtonControl {
    public:
        explicit SliderButton(SliderInputControl& slider);
        void procMouseMove(int x, int y) override;
        void procLButtonDown(int x, int y) override;
        void procLButtonUp(int x, int y) override;
        void procDrag(int dx, int dy) override;
        bool procDragKey(int key) override;
        void procCaptureLost() override;
        void procPaint() override;
        bool updateModifiers();
        void setValueAtPointer(int x);

        int valueAtPress = 0;
        int pressX = 0;
        bool slow = false;
        bool absolute = false;

    private:
        SliderInputControl& slider_;
        int rebase_ = 0; // pixels the press point moved when a modifier changed mid-drag
    };

    // Escape keeps what was typed: the value already followed the typing.
    class SliderEdit : public EntryEditControl {
    public:
        explicit SliderEdit(SliderInputControl& slider);
        void procWheel(int x, int y, int delta) override;

    private:
        SliderInputControl& slider_;
    };

    int valueFieldWidth = 0;
    int32_t value = 2147483647;
    int32_t defaultValue = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t unitsPerOne = 1;
    int32_t decimals = 0;
    float dragRatio = 1.0f;
    int32_t dragStep = 1;
    int32_t slowDragStep = 1;
    bool hidePointerWhileDragging = false;
    bool buttonsHidden = false;
    bool buttonsAlwaysShown = false;
    std::wstring valueText;
    std::wstring zeroText;
    bool startMark = false;
    bool endMark = false;
    bool positionBar = false;
    bool changeInProgress = false;
    bool expressionInput = false;
    // A typed number drops its part past a whole step (towards zero) instead of going to
    // the nearest step: the colour pane's byte rows keep 12 of a typed 12.7.
    bool typedValuesTruncated = false;
    bool valueMappingSet = false;
    double mappingStep = 1.0;
    std::function<double(double, bool)> toInternal;
    std::function<double(double, bool)> fromInternal;
    std::function<void(SliderInputControl&)> onValueChange;
    std::function<void(SliderInputControl&)> onChangeBegin;
    std::function<void(SliderInputControl&)> onChangeEnd;

    std::unique_ptr<RepeatClickButtonControl> decrement;
    std::unique_ptr<RepeatClickButtonControl> increment;
    std::unique_ptr<SliderButton> button;
    std::unique_ptr<SliderEdit> edit;

private:
    void initialize();
    void copyTextToEdit();
    int32_t clampUnits(int64_t units) const;
};

} // namespace Control
