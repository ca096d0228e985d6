// The window service's main loop run by a test, with a watchdog that fails the test when
// the loop is still running after 20 s.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>

#include "platform/gui/MainLoop.h"
#include "window/WindowService.h"

namespace WindowTest {

// Until something quits it.
inline void runLoop(Window::WindowService& service)
{
    bool expired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&expired] {
        expired = true;
        Platform::Gui::MainLoop::quit();
    });
    watchdog.start(20000);
    service.processMessage();
    EXPECT_FALSE(expired) << "the loop was still running after the time-out";
}

// Until the work queued so far is done.
inline void runLoopUntilIdle(Window::WindowService& service)
{
    // Posted after what is queued now, so it runs once that work is done.
    Platform::Gui::MainLoop::post([] { Platform::Gui::MainLoop::quit(); });
    runLoop(service);
}

} // namespace WindowTest
