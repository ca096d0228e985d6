// The one desktop application object the dialog tests open their dialogs in.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/Application.h"

namespace {

class ApplicationEnvironment : public testing::Environment {
public:
    void SetUp() override { application_ = std::make_unique<Platform::Gui::Application>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[24] = "ui-dialogs-tests";
    char* argv_[2] = { name_, nullptr };
    std::unique_ptr<Platform::Gui::Application> application_;
};

auto* const environment = testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace
