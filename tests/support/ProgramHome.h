// The home of a real start in a test: configuration and data folders of its own, a
// Japanese desktop (the built-in texts show unless a test chooses a language), and every
// message box answered with its default button and kept for the test to read; a run of
// the program with a check inside its main loop.
// On the software renderer the GPU service warns at each start, before the main window
// exists, that rasterizer-ordered views are missing: that box is closed with OK and kept
// apart (startWarnings), so that a test's own answers and its boxes are about its subject.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "foundation/FileName.h"
#include "foundation/FileNameProbe.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/MessageBox.h"
#include "support/GpuSkip.h"
#include "support/TempFolder.h"
#include "window/WindowService.h"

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
        System::FileNameProbe::resetVariableList();
        answerBoxes([this](const std::wstring& caption, const std::wstring& text, Platform::Gui::MessageBox::Buttons,
                        Platform::Gui::MessageBox::Result defaultButton) {
            boxes.push_back(System::toNarrow(caption) + " | " + System::toNarrow(text));
            return defaultButton;
        });
    }
    void TearDown() override { Platform::Gui::MessageBox::setAnswerer({}); }

    // Every box but the start-up warning goes to answer.
    void answerBoxes(Platform::Gui::MessageBox::Answerer answer)
    {
        Platform::Gui::MessageBox::setAnswerer(
            [this, answer](const std::wstring& caption, const std::wstring& text,
                Platform::Gui::MessageBox::Buttons buttons, Platform::Gui::MessageBox::Result defaultButton) {
                if (isStartWarning(caption, text)) {
                    startWarnings.push_back(System::toNarrow(caption) + " | " + System::toNarrow(text));
                    return Platform::Gui::MessageBox::Result::ok;
                }
                return answer(caption, text, buttons, defaultButton);
            });
    }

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
    std::vector<std::string> startWarnings; // the same for the start-up warnings

private:
    // The warning's text as the language file shows it; only while the main window is not
    // there yet: the same box later is the test's to see.
    static bool isStartWarning(const std::wstring& caption, const std::wstring& text)
    {
        return caption == L"Vetrel Lumeda2" && System::Singleton<Window::WindowService>::findInstance() == nullptr
            && text
            == Translate::TranslateService::shown(Translate::TranslateService::Message,
                L"D3D ROVs not supported.\n\n一部の機能が正しく動作しない可能性があります");
    }
};

} // namespace TestSupport
