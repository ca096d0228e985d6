// The desktop application object of the program: one per process, made before any
// window and destroyed after the last one.
#pragma once

#include <functional>
#include <memory>

namespace Platform::Gui {

class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Called on the main thread when the session or the user asks the process to end
    // (SIGTERM, SIGINT, SIGHUP), as a close request of the main window would be.
    void onTerminateRequest(std::function<void()> handler);

    // Called on the main thread when the connection to the display breaks. Nothing can be
    // shown any more, so the process ends right after the handler (status 1): it keeps the
    // user's work, and asks nothing.
    void onDisplayLost(std::function<void()> handler);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Platform::Gui
