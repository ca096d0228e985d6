// Runs the window service's main loop until the work queued so far is done; fails the
// test when that takes over 20 s.
#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>

#include "platform/gui/MainLoop.h"
#include "window/WindowService.h"

namespace WindowTest {

inline void runLoopUntilIdle(Window::WindowService& service)
{
    bool expired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&expired] {
        expired = true;
        Platform::Gui::MainLoop::quit();
    });
    watchdog.start(20000);
    // Posted after what is queued now, so it runs once that work is done.
    Platform::Gui::MainLoop::post([] { Platform::Gui::MainLoop::quit(); });
    service.processMessage();
    EXPECT_FALSE(expired);
}

} // namespace WindowTest
