// The program entry as a whole: starts the services, opens the main window, ends
// cleanly on a close request, stops the services in reverse order and leaves the main
// ini written with every group's keys. Each run has a virtual display of its own, where the
// warning box of a start on the software renderer can be closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/Program.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

// How long the program may take to reach a line of its log: a sanitizer build starts
// several times slower, the more so on a machine busy with other builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int startLimitMs = 180000;
#else
constexpr int startLimitMs = 30000;
#endif

// A virtual display of one program's own: Xvfb picks a free number and names it once it
// takes clients. It ends with the object.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char xvfb[] = "Xvfb";
        char displayFd[] = "-displayfd";
        char three[] = "3";
        char screenFlag[] = "-screen";
        char zero[] = "0";
        char size[] = "1920x1080x24";
        char listen[] = "-nolisten";
        char tcp[] = "tcp";
        char* argv[] = { xvfb, displayFd, three, screenFlag, zero, size, listen, tcp, nullptr };
        if (posix_spawnp(&pid_, xvfb, &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The number comes with a line end once the server takes clients; nothing comes if it dies.
        std::string number;
        pollfd fd { fds[0], POLLIN, 0 };
        char c = 0;
        while (pid_ > 0 && ::poll(&fd, 1, startLimitMs) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (!number.empty())
            name_ = ":" + number;
    }
    ~VirtualDisplay()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// Where the program shows its windows: a virtual display of its own, or none at all (the
// environment's DISPLAY as the test leaves it, for a start that must fail).
enum class Screen { ownDisplay, none };

// The program with its output on a pipe; the log goes to stderr as well.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& home, std::string argument = {}, Screen screen = Screen::ownDisplay)
    {
        std::string config = home + "/config";
        std::filesystem::create_directories(config + "/vetrel2");
        // A first start logs to stderr too; a later one keeps what the ini holds.
        if (!std::filesystem::exists(config + "/vetrel2/vetrel2.ini"))
            std::ofstream(config + "/vetrel2/vetrel2.ini") << "[Logger]\nDebuggerLogLevel=1\n";
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        // The program's display is not the test's: the variables go back after the spawn.
        TestSupport::ScopedEnvironment environment;
        environment.set("QT_QPA_PLATFORM", "xcb");
        if (screen == Screen::ownDisplay) {
            display_.emplace();
            if (display_->name().empty())
                return;
            environment.set("DISPLAY", display_->name());
        }
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        char program[] = VETREL2_PROGRAM;
        char* argv[] = { program, argument.empty() ? nullptr : argument.data(), nullptr };
        if (posix_spawn(&pid_, program, &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
        environment.restore();
        if (display_ && started())
            passStartWarning();
    }
    ~RunningProgram()
    {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }

    // Reads output until text shows up or the output ends; false after the time-out.
    bool waitFor(const std::string& text, int timeoutMs = startLimitMs)
    {
        return waitUntil([&] { return output_.find(text) != std::string::npos; }, timeoutMs);
    }
    bool waitUntil(const std::function<bool()>& done, int timeoutMs)
    {
        while (!done()) {
            pollfd fd { out_, POLLIN, 0 };
            if (::poll(&fd, 1, timeoutMs) <= 0)
                return false;
            char buffer[4096];
            ssize_t got = ::read(out_, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            output_.append(buffer, size_t(got));
        }
        return true;
    }
    int stop(int signal)
    {
        ::kill(pid_, signal);
        return end();
    }
    // Reads the output to its end and waits for the program.
    int end()
    {
        waitFor("\x01never\x01");
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        return status;
    }
    bool started() const { return pid_ > 0 && out_ >= 0; }
    const std::string& output() const { return output_; }

private:
    // Without rasterizer-ordered views (the software renderer) the program warns in a box
    // before its main window shows, and starts on once the box is closed: with Enter, as a
    // user would, again while the start has not gone on.
    void passStartWarning()
    {
        const std::string support = "D3D ROVsSupported : ";
        if (!waitUntil(
                [&] {
                    const size_t at = output_.find(support);
                    return at != std::string::npos && output_.size() > at + support.size();
                },
                startLimitMs)
            || output_[output_.find(support) + support.size()] != '0')
            return;
        const std::string press = "DISPLAY=" + display_->name()
            + " timeout 30 xdotool search --sync --onlyvisible --pid " + std::to_string(pid_)
            + " --name '^Vetrel Lumeda2$' windowfocus --sync key Return >/dev/null 2>&1";
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (std::system(press.c_str()) != 0)
                continue;
            if (waitFor("Texture2D Supported", 5000))
                return;
        }
    }

    std::optional<VirtualDisplay> display_;
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string output_;
};

// Each test starts the program in a home folder of its own, on a display of its own.
class ProgramEntry : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
            GTEST_SKIP() << "Xvfb or xdotool is missing (scripts/setup-deps installs them)";
    }

    // A file of the program's settings folder in the home folder.
    std::string configFile(const std::string& name) const { return home.path() + "/config/vetrel2/" + name; }

    TestSupport::TempFolder home { "vetrel2-entry" };
};

TEST_F(ProgramEntry, OpensTheMainWindowAndStopsCleanlyOnACloseRequest)
{
    RunningProgram program(home.path());
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitFor("main window opened")) << program.output();
    EXPECT_NE(program.output().find("vetrel2 started"), std::string::npos);
    int status = program.stop(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status)) << program.output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << program.output();
    EXPECT_NE(program.output().find("vetrel2 stopped"), std::string::npos) << program.output();

    System::IniFile ini;
    ini.loadFile(System::toWide(configFile("vetrel2.ini")));
    // The logger goes before the settings service saves, so its group is in the file.
    EXPECT_EQ(ini.getSection("Logger").find("MaxFileNum").text, "5");
    EXPECT_EQ(ini.getSection("Edit").find("ProjectWidth").text, "1920");
    EXPECT_EQ(ini.getSection("Window").find("w").text, "1280");
}

TEST_F(ProgramEntry, OpensTheMainWindowAtItsSavedPlacement)
{
    {
        RunningProgram first(home.path());
        ASSERT_TRUE(first.waitFor("main window opened")) << first.output();
        first.stop(SIGTERM);
    }
    System::IniFile ini;
    const std::wstring path = System::toWide(configFile("vetrel2.ini"));
    ini.loadFile(path);
    ini.getValue("Window", "w").text = "900";
    ini.getValue("Window", "h").text = "600";
    ini.getValue("Logger", "DebuggerLogLevel").text = "1";
    ini.saveFile(path);

    RunningProgram second(home.path());
    ASSERT_TRUE(second.waitFor("main window opened")) << second.output();
    int status = second.stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << second.output();
    System::IniFile saved;
    saved.loadFile(path);
    EXPECT_EQ(saved.getSection("Window").find("w").text, "900");
    EXPECT_EQ(saved.getSection("Window").find("h").text, "600");
}

TEST_F(ProgramEntry, LogsEveryStartUpStepAndReleasesThemInReverse)
{
    // The line of a step: its place in the start-up order, counted from 1, and its name.
    const std::vector<std::string> names = App::Program::stepNames();
    const auto line = [&names](const std::string& step) {
        const auto at = std::find(names.begin(), names.end(), step);
        EXPECT_NE(at, names.end()) << step;
        return "start-up " + std::to_string(at - names.begin() + 1) + ": " + step;
    };
    RunningProgram program(home.path());
    // The steps before the logger are not in the log: it is the first step that logs.
    ASSERT_TRUE(program.waitFor(line("fatal fault handler"))) << program.output();
    ASSERT_TRUE(program.waitFor("main window opened")) << program.output();
    program.stop(SIGTERM);
    const std::string& out = program.output();
    // Each release line comes after the start-up lines, newest service first.
    const size_t editStart = out.find(": edit service\n");
    const size_t renderStart = out.find(": render service\n");
    const size_t renderRelease = out.find("release: render service");
    const size_t editRelease = out.find("release: edit service");
    const size_t loggerRelease = out.find("release: logger"); // the last one the log sees
    ASSERT_NE(editStart, std::string::npos) << out;
    EXPECT_NE(out.rfind("start-up", editStart), std::string::npos);
    EXPECT_LT(out.find(line("fatal fault handler")), out.find(line("program watch")));
    EXPECT_LT(out.find(line("program watch")), out.find(line("translation")));
    ASSERT_NE(loggerRelease, std::string::npos) << out;
    EXPECT_LT(editStart, renderStart);
    EXPECT_LT(renderStart, renderRelease);
    EXPECT_LT(renderRelease, editRelease);
    EXPECT_LT(editRelease, loggerRelease);
}

TEST_F(ProgramEntry, AFatalFaultLeavesTheWorkInTheRecoverFile)
{
#if defined(__SANITIZE_ADDRESS__)
    // The handler's copy of the process has only the faulting thread; the sanitizer's
    // allocator, unlike the C library's, may stay locked by a thread the copy lacks.
    GTEST_SKIP() << "the address sanitizer's allocator is not usable in the fault handler's copy of the process";
#endif
    const std::string project = home.path() + "/figure.vtp2";
    std::filesystem::copy_file(VETREL2_FIXTURES "/app/figure.vtp2", project);
    RunningProgram program(home.path(), project);
    ASSERT_TRUE(program.waitFor("load project file")) << program.output();
    ASSERT_TRUE(program.waitFor("main window opened")) << program.output();
    int status = program.stop(SIGSEGV);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program.output();
    // The handler's copy of the process saved the project for the next start to offer.
    EXPECT_TRUE(std::filesystem::exists(configFile("recover.vtp2"))) << program.output();
}

// A desktop closing the session sends SIGTERM. A program whose main thread is blocked for
// good cannot take the request up: here it is stuck in a reader's open that never returns,
// which the setting pane's rows of the project's focused movie object ask for as the
// project opens. After a grace time the program ends by the signal all the same, its work
// kept in the recover file for the next start.
TEST_F(ProgramEntry, ASigtermEndsABlockedProgramWithItsWorkKept)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator is not usable in the fault handler's copy of the process";
#endif
    const std::string plugins = home.path() + "/data/vetrel2/Plugin";
    std::filesystem::create_directories(plugins);
    std::filesystem::copy_file(VETREL2_TEST_HANG_INPUT_PLUGIN, plugins + "/test_input_hang.vti2");
    std::filesystem::create_directories(home.path() + "/config/vetrel2");
    std::ofstream(configFile("module.ini")) << "[test_input_hang.vti2]\ntrust=1\n";
    const std::string movie = home.path() + "/stuck.vth";
    std::ofstream(movie) << "x";
    const std::string project = home.path() + "/stuck.vtp2";
    std::ofstream(project) << "[scene.0]\nscene=0\nname=Root\nvideo.width=320\nvideo.height=180\nvideo.rate=30\n"
                              "video.scale=1\naudio.rate=44100\n[0]\nlayer=3\nframe=120,179\nfocus=1\n"
                              "[0.0]\n"
                              "effect.name=動画ファイル\nファイル="
                           << movie << "\n[0.1]\neffect.name=標準描画\n";
    RunningProgram program(home.path(), project);
    ASSERT_TRUE(program.waitFor("open media file [" + movie)) << program.output();
    const int status = program.stop(SIGTERM);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << program.output();
    EXPECT_NE(program.output().find("program blocked: SIGTERM not answered within "), std::string::npos)
        << program.output();
    const std::string recovered = TestSupport::readFile(configFile("recover.vtp2"));
    EXPECT_NE(recovered.find("layer=3"), std::string::npos) << recovered << program.output();
    EXPECT_NE(recovered.find("stuck.vth"), std::string::npos) << recovered;
}

TEST_F(ProgramEntry, StartsWithTheShippedValueInPlaceOfAConfValueItCannotUse)
{
    struct Case {
        const char* file;
        std::string text;
        const char* reported;
    } cases[] = {
        { "system.conf", "[Config]\nPixelFormat=999999\n", "PixelFormat=999999 is no working pixel format" },
        { "style.conf", "[Color]\nBackground=zzzzzz\n", "Background=zzzzzz cannot be read" },
        // A form the conf check took for a number, which no brush can be made of.
        { "style.conf", "[Color]\nBorder=-1\n", "Border=-1 cannot be read as a colour" },
        { "system.conf", "[Config]\nVideoRenderWorkers=-5\n", "VideoRenderWorkers=-5 is out of its range 0 to 16" },
        { "style.conf", "[Color]\nBackground=" + std::string(32 * 1024 * 1024, '7') + "\n", "Background=7777777777" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        // Each case starts from a home of its own, with nothing but the unreadable file.
        TestSupport::TempFolder caseHome("vetrel2-entry");
        std::filesystem::create_directories(caseHome.path() + "/config/vetrel2");
        std::ofstream(caseHome.path() + "/config/vetrel2/" + c.file) << c.text;
        RunningProgram program(caseHome.path());
        ASSERT_TRUE(program.waitFor("main window opened")) << program.output().substr(0, 20000);
        const std::string& out = program.output();
        const size_t warning = out.find(c.reported);
        ASSERT_NE(warning, std::string::npos) << out.substr(0, 20000);
        EXPECT_NE(out.rfind("[WARN]", warning), std::string::npos);
        int status = program.stop(SIGTERM);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out.substr(0, 20000);
    }
}

// The start that fails for want of a display needs none of its own.
class ProgramEntryWithoutADisplay : public ProgramEntry {
protected:
    void SetUp() override { }
};

TEST_F(ProgramEntryWithoutADisplay, SaysOneIsNeededAndEndsWithAFailureCode)
{
    const char* display = std::getenv("DISPLAY");
    const std::string kept = display ? display : "";
    unsetenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string keptWayland = wayland ? wayland : "";
    unsetenv("WAYLAND_DISPLAY");
    RunningProgram program(home.path(), {}, Screen::none);
    if (display)
        setenv("DISPLAY", kept.c_str(), 1);
    if (wayland)
        setenv("WAYLAND_DISPLAY", keptWayland.c_str(), 1);
    ASSERT_TRUE(program.started());
    int status = program.end();
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << "\n" << program.output();
    EXPECT_NE(WEXITSTATUS(status), 0) << program.output();
    EXPECT_NE(program.output().find("The program needs a display and cannot start without one"), std::string::npos)
        << program.output();
    EXPECT_NE(program.output().find("xvfb-run"), std::string::npos) << program.output();
}

} // namespace
