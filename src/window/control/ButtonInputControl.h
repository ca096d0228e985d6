// A value shown on a button; a press turns it into a one-line text field whose text
// becomes the value only when it matches the pattern.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "window/WindowControlRenderTarget.h"
#include "window/control/ButtonControl.h"
#include "window/control/EntryEditControl.h"

namespace Control {

class ButtonInputControl : public Window::WindowControlRenderTarget {
public:
    using WindowControlRenderTarget::WindowControlRenderTarget;
    ~ButtonInputControl() override;

    void procPaint() override;
    void procMove() override;

    // Stores the value the pattern takes from text (the default text when it does not
    // match); always true.
    bool setText(const std::wstring& text, bool updateEdit, bool notify);
    void setEditMode(bool on);

    class Button : public ButtonControl {
    public:
        explicit Button(ButtonInputControl& owner);
        void procPaint() override;
        void procLButtonDown(int x, int y) override;

    private:
        ButtonInputControl& owner_;
    };

    std::wstring valueText;
    std::wstring defaultText;
    std::wstring placeholderText;
    bool changeOpen = false;
    const wchar_t* pattern = nullptr;
    std::function<void(ButtonInputControl&)> onChange;
    std::function<void(ButtonInputControl&)> onChangeBegin;
    std::function<void(ButtonInputControl&)> onChangeEnd;
    std::unique_ptr<Button> button = std::make_unique<Button>(*this);
    std::unique_ptr<EntryEditControl> edit = makeField();

private:
    std::unique_ptr<EntryEditControl> makeField();
    void closeChange();
    void onEdited(const std::wstring& entered);
};

} // namespace Control
