// A check button showing a text whose colour shows the state.
#pragma once

#include <string>

#include "window/control/CheckButtonControl.h"

namespace Control {

class CheckTextButtonControl : public CheckButtonControl {
public:
    using CheckButtonControl::CheckButtonControl;
    void drawContent(Window::Painter& painter) override;

    std::wstring text;
    // The text is one of the program's own, shown through the language's menu table as
    // it paints.
    bool builtIn = false;
};

} // namespace Control
