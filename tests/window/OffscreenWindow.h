// A real main window shown offscreen with the style's look and one pane of the test's,
// laid out before each test: for what only the painted window or its widget shows.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "platform/gui/Surface.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/KeyState.h"

namespace TestSupport {

template <typename Pane> class OffscreenWindow : public testing::Test {
public:
    OffscreenWindow()
    {
        style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
        Window::WindowMouseService::instance().reset();
        Control::KeyState::setSource({});
        service = std::make_unique<Window::WindowService>(store, style);
        service->mainWindow().show(false);
        pane = std::make_unique<Pane>(*service);
        service->updateLayout();
    }
    ~OffscreenWindow() override
    {
        pane.reset();
        service.reset();
    }
    QWidget& widget() { return *static_cast<QWidget*>(service->mainWindow().nativeHandle()); }

    System::IniFile store;
    System::IniFile style;
    std::unique_ptr<Window::WindowService> service;
    std::unique_ptr<Pane> pane;
};

} // namespace TestSupport
