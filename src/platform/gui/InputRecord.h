// One input event of a toolkit window in the toolkit's own terms, as the message shim
// makes it from a Qt event; the toolkit's dispatch works on these alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Gui {

struct InputRecord {
    enum class Kind {
        mouseMove,
        leftDown,
        leftUp,
        rightDown,
        rightUp,
        wheel,
        contextMenu,
        captureLost,
        hover,
        leave,
        keyDown,
        keyUp,
        character,
        imeCommit,
        dropOver,
        drop,
        dropLeave,
        activate,
        deactivate,
        focusOut,
        imePreedit, // text: the composition so far; key: the caret inside it
        close, // the user asked to close the window (offered to the input gate only)
    };

    Kind kind = Kind::mouseMove;
    int x = 0; // client coordinates of the window
    int y = 0;
    int delta = 0; // wheel: 120 per notch, positive away from the user
    int key = 0; // virtual-key code for keyDown and keyUp
    char16_t character = 0; // UTF-16 unit for character
    bool alt = false; // Alt held: keys take the system-key path, a left press may act as right
    bool autoRepeat = false;
    uint64_t tick = 0; // milliseconds of a steady clock
    std::wstring text; // imeCommit and imePreedit
    std::vector<std::wstring> files; // dropOver and drop
    bool accepted = false; // set by the dispatch when a receiver takes the dropped files
};

} // namespace Platform::Gui
