// The home of a real start in a test: configuration and data folders of its own, a
// Japanese desktop (the built-in texts show unless a test chooses a language), and every
// message box answered with its default button and kept for the test to read; a run of
// the program with a check inside its main loop.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "foundation/FileName.h"
#include "foundation/StringHelper.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/MessageBox.h"
#include "support/GpuSkip.h"
#include "support/TempFolder.h"

namespace TestSupport {

class ProgramHome : public testing::Test {
protected:
    explicit ProgramHome(const std::string& name)
        : home { name }
    {
    }

    void SetUp() override
    {
        VETREL2_REQUIRE_GPU();
        setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
        setenv("XDG_DATA_HOME", home.file("data").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("LANGUAGE", "ja_JP", 1);
        // The path variables are read from the environment once; each test has its own.
        System::FileName::resetVariableList();
        Platform::Gui::MessageBox::setAnswerer(
            [this](const std::wstring& caption, const std::wstring& text, Platform::Gui::MessageBox::Buttons,
                Platform::Gui::MessageBox::Result defaultButton) {
                boxes.push_back(System::toNarrow(caption) + " | " + System::toNarrow(text));
                return defaultButton;
            });
    }
    void TearDown() override { Platform::Gui::MessageBox::setAnswerer({}); }

    // Starts the program, runs check inside its main loop and ends it.
    void runInLoop(std::function<void()> check)
    {
        App::Program::Options options;
        options.onLoopStart = [check] {
            check();
            Platform::Gui::MainLoop::quit();
        };
        int argc = 1;
        char name[] = "vetrel2";
        char* argv[] = { name, nullptr };
        EXPECT_EQ(App::Program::run(argc, argv, options), 0);
    }

    TempFolder home;
    std::vector<std::string> boxes; // "caption | text" of each box shown
};

} // namespace TestSupport
