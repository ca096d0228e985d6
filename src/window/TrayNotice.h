// The notice that a file export has finished: a balloon in the notification area for
// five seconds, or where the desktop has no notification area a tooltip at the mouse for
// as long, with a log line.
#pragma once

namespace Window {

class TrayNotice {
public:
    static void showFileOutputComplete();
    static void remove();
    static bool isShown();
};

} // namespace Window
