// The lines of the log pane: the tail of the log service's kept lines, newest at the
// bottom, each in the colour of its log type. While shown it looks for new lines every
// 200 ms on the main thread, its timer being one of the window service's wait handles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "window/WindowControlRenderTarget.h"

namespace Sync {
class Timer;
}

namespace Component {

class LogComponent;

class LogViewControl : public Window::WindowControlRenderTarget {
public:
    LogViewControl(Window::LayoutVector& area, int x, int y, int w, int h, LogComponent& pane);
    ~LogViewControl() override;

    void procPaint() override;
    void procMove() override;
    // The 200 ms look for new lines: follows them to the end when there are any.
    void refresh();

    int lineHeight = 16;
    int visibleLines = 1;
    int totalLines = 0;
    int lastCount = -1;
    bool active = false;

private:
    struct CachedLine {
        const System::Log::Type* type;
        std::string text;
    };
    LogComponent& pane_;
    std::unique_ptr<Sync::Timer> timer_;
    std::vector<CachedLine> cache_;
};

} // namespace Component
