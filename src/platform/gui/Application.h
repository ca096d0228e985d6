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
    // (SIGTERM, SIGINT, SIGHUP), as a close request of the main window would be. Until a
    // handler is set, a request the main thread takes up (in the loop of a box shown while
    // the program starts) ends the process at once by its signal.
    void onTerminateRequest(std::function<void()> handler);

    // A request to end that the main thread has not taken up yet: its signal and how long
    // it has waited. A main thread blocked for good never takes it up, and the request is
    // then all the session has asked before it kills the process.
    struct UnansweredRequest {
        int signal = 0; // 0: none waits
        long long milliseconds = 0;
    };
    static UnansweredRequest unansweredTerminateRequest();

    // Called on the main thread when the connection to the display breaks. Nothing can be
    // shown any more, so the process ends right after the handler (status 1): it keeps the
    // user's work, and asks nothing.
    void onDisplayLost(std::function<void()> handler);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Platform::Gui
