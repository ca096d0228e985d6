// The program's own desktop application object for a whole test program whose windows go
// through the window toolkit (offscreen platform unless the environment names another).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/gui/Application.h"

namespace TestSupport {

// Register once per test program:
//   auto* const environment = testing::AddGlobalTestEnvironment(new TestSupport::DesktopApplicationEnvironment);
class DesktopApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        application_ = std::make_unique<Platform::Gui::Application>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "vetrel2-tests";
    char* argv_[2] = { name_, nullptr };
    std::unique_ptr<Platform::Gui::Application> application_;
};

} // namespace TestSupport
