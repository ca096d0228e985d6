// A GUI application object for a whole test program (offscreen platform), and a
// main loop that a test runs with a time-out that fails it.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "platform/gui/MainLoop.h"

namespace TestSupport {

// Register once per test program:
//   static auto* const guiEnvironment = testing::AddGlobalTestEnvironment(new TestSupport::GuiApplicationEnvironment);
// Harmless for tests that do not need it; it makes the application only when none exists.
// Widget tests name QApplication instead: QtApplicationEnvironment<QApplication>.
template <class Application> class QtApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (QCoreApplication::instance())
            return;
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        application_ = std::make_unique<Application>(argc_, argv_);
        // The application object takes the process locale; numbers stay in the C locale.
        std::setlocale(LC_NUMERIC, "C");
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "vetrel2-tests";
    char* argv_[2] = { name_, nullptr };
    std::unique_ptr<Application> application_;
};

using GuiApplicationEnvironment = QtApplicationEnvironment<QGuiApplication>;

// Runs the main loop until something quits it; false when it was still running after
// timeout and was ended then. Exceptions that end the loop pass through.
inline bool mainLoopQuitWithin(std::chrono::milliseconds timeout)
{
    bool expired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&expired] {
        expired = true;
        QCoreApplication::exit(0);
    });
    watchdog.start(timeout);
    Platform::Gui::MainLoop::run();
    return !expired;
}

// The same, failing the test when the loop ran into the time-out.
inline void runMainLoop(std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    EXPECT_TRUE(mainLoopQuitWithin(timeout)) << "the main loop was still running after the time-out";
}

// Runs work on a thread of its own while the main loop runs, then quits the loop. The
// thread starts from inside the loop: a send made between two runs of the loop is refused.
inline void runOnAnotherThreadInTheMainLoop(const std::function<void()>& work)
{
    std::thread other;
    Platform::Gui::MainLoop::post([&] {
        other = std::thread([&] {
            work();
            Platform::Gui::MainLoop::quit();
        });
    });
    runMainLoop();
    if (other.joinable())
        other.join();
}

} // namespace TestSupport
