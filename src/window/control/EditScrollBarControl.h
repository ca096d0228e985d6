// A vertical scroll bar bound to one text field.
#pragma once

#include "window/control/ScrollBarControl.h"

namespace Control {

class EditControl;

class EditScrollBarControl : public ScrollBarControl {
public:
    EditScrollBarControl(Window::WindowControl& parent, EditControl& edit, int x, int w);
    void updateFromEdit();

private:
    EditControl& edit_;
};

} // namespace Control
