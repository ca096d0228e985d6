// The notice that a file export has finished: a balloon in the notification area for
// five seconds, or a log line where the desktop has no notification area.
#pragma once

namespace Window {

class TrayNotice {
public:
    static void showFileOutputComplete();
    static void remove();
    static bool isShown();
};

} // namespace Window
