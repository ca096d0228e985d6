// A modal message box of the desktop: caption, text, icon and buttons. The box runs a
// nested loop; timers and posted work keep running while it is open.
#pragma once

#include <functional>
#include <string>

namespace Platform::Gui {

class Surface;

class MessageBox {
public:
    enum class Icon { information, warning, error };
    enum class Buttons { ok, okCancel, yesNoCancel };
    enum class Result { ok, cancel, yes, no };

    // owner: the window the box belongs to, or null for a box modal to the whole program.
    // defaultButton: the button Enter presses.
    static Result show(Surface* owner, const std::wstring& caption, const std::wstring& text, Icon icon,
        Buttons buttons, Result defaultButton);

    // Where no person can answer (tests without a display): the answerer is asked instead
    // of showing a box. Empty: boxes are shown.
    using Answerer = std::function<Result(
        const std::wstring& caption, const std::wstring& text, Buttons buttons, Result defaultButton)>;
    static void setAnswerer(Answerer answerer);
};

} // namespace Platform::Gui
