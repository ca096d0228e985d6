// Where the shell's dialogs open: the window service whose windows they disable and
// whose main window owns them. Both may be null (tests, or before the main window).
#pragma once

class QWidget;

namespace Window {
class WindowService;
}

namespace Dialog {

struct DialogHost {
    Window::WindowService* service = nullptr;
    QWidget* owner = nullptr;
};

} // namespace Dialog
