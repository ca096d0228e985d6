// The desktop's own input timing, drag threshold, screen size and DPI, as the toolkit
// reports them, for the process-wide metrics the program reads.
#pragma once

#include "platform/os/SystemMetrics.h"

namespace Platform::Gui {

// The values are taken once, when the instance is made: the program reads its metrics
// on any thread and for its whole run, also after the application object is gone. What
// the toolkit does not know (the key-repeat delay, the memory, the language) stays the
// base class's.
class DesktopMetrics final : public Os::SystemMetrics {
public:
    // What the desktop reports, in the toolkit's own terms; -1: not reported.
    struct Reported {
        int cursorFlashTime = -1; // ms of a whole on-and-off cycle; 0: the caret does not blink
        int startDragDistance = -1; // pixels
        int doubleClickInterval = -1; // ms
        int keyRepeatRate = -1; // repeats a second
        int screenWidth = -1; // pixels of the primary screen, as the program's input counts them
        int screenHeight = -1;
        double logicalDpi = -1;
    };

    // Asks the toolkit; on the main thread, once the application object exists (without
    // one, nothing is reported).
    static Reported read();

    // Holds each reported value to the range SystemMetrics documents.
    explicit DesktopMetrics(const Reported& reported);

    int keyboardSpeed() const override;
    int caretBlinkTime() const override;
    int dragWidth() const override;
    int dragHeight() const override;
    int doubleClickTime() const override;
    int systemDpi() const override;
    int screenWidth() const override;
    int screenHeight() const override;

private:
    int keyboardSpeed_;
    int caretBlinkTime_;
    int dragDistance_;
    int doubleClickTime_;
    int systemDpi_;
    int screenWidth_;
    int screenHeight_;
};

} // namespace Platform::Gui
