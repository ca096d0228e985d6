// The main thread's event loop (Qt's application loop) and the ways other code
// reaches it: wait handles, posted and sent functions, and thread timers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Platform::Gui {

// Process-wide; needs a QCoreApplication (or QGuiApplication/QApplication), whose
// thread is the main thread. Nothing that runs here lets an exception cross Qt's
// event delivery: the first exception a handler throws is kept, the loop is left,
// and run() rethrows it after the loop has returned. Handlers that were due to run
// after it are dropped.
class MainLoop {
public:
    // Runs the loop until quit(); then rethrows the exception that ended it, if any.
    // An exception kept while no loop ran (from a handler run by processEvents or by
    // a wait) is rethrown at once.
    static void run();
    // Ends run(); callable from any thread.
    static void quit();
    // True on the thread of the application object.
    static bool isMainThread();

    // Runs function now; an exception it throws is kept, the loop is left, and run()
    // rethrows it. Every handler that Qt calls goes through here.
    static void deliver(const std::function<void()>& function);

    // Runs function on the main thread later, in posting order; callable from any
    // thread. Without an application object the function is dropped.
    static void post(std::function<void()> function);
    // Runs function on the main thread and waits until it has run; on the main
    // thread it runs at once. Returns false when it was not run: the loop ended (or
    // the application went away) before it came up, or it was sent after the loop
    // ended. While the main thread waits in waitReadable it still runs sent
    // functions, so a thread that sends never deadlocks against a main thread
    // waiting for that thread.
    static bool send(std::function<void()> function);

    // Runs callback on the main thread whenever fd is readable (level-triggered:
    // again and again while it stays readable). Main thread only. A descriptor that
    // is already registered keeps its first callback. False when it cannot be watched
    // (not the main thread, or no application object).
    static bool addWaitHandle(int fd, std::function<void()> callback);
    // Removes the descriptor and its callback; an unknown descriptor is ignored. A
    // callback that removes its own handle runs to its end.
    static void removeWaitHandle(int fd);

    // Blocks until fd is readable; returns 0 or the errno of poll. On the main
    // thread, functions sent by other threads run while it waits.
    static int waitReadable(int fd);

    // A periodic timer of the main thread: id 0 (or an id that is not set) starts a
    // new timer and returns its id, a set id restarts with the new period and keeps
    // its id. Each tick calls procedure(id) on the main thread. Returns 0 when the
    // timer could not be started (no application object, not the main thread).
    static uintptr_t setThreadTimer(uintptr_t id, unsigned elapse, void (*procedure)(uintptr_t id));
    // Stops a timer; false when the id is not set. Main thread only.
    static bool killThreadTimer(uintptr_t id);
};

} // namespace Platform::Gui
