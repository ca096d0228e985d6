// A program run as a child process for a test, with its stderr in a file, waited for
// with a time-out that the test can fail on.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport {

class ChildProcess {
public:
    // Starts program with arguments; its stdout and stderr go to errorFile (none: inherited).
    ChildProcess(
        const std::string& program, const std::vector<std::string>& arguments, const std::string& errorFile = {})
    {
        std::vector<std::string> all { program };
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!errorFile.empty()) {
            posix_spawn_file_actions_addopen(
                &actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        }
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pid_ > 0)
            pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    }
    ~ChildProcess()
    {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (pidfd_ >= 0)
            ::close(pidfd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0 && pidfd_ >= 0; }
    pid_t pid() const { return pid_; }

    // The wait status once the process has ended within timeout; nothing when it has not.
    std::optional<int> waitFor(std::chrono::milliseconds timeout)
    {
        if (status_ || !started())
            return status_;
        pollfd ended { pidfd_, POLLIN, 0 };
        if (::poll(&ended, 1, static_cast<int>(timeout.count())) == 1) {
            int status = 0;
            if (::waitpid(pid_, &status, 0) == pid_)
                status_ = status;
        }
        return status_;
    }

    // Ends the process at once and collects it.
    void kill()
    {
        if (!started() || status_)
            return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        if (::waitpid(pid_, &status, 0) == pid_)
            status_ = status;
    }

private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
    std::optional<int> status_;
};

} // namespace TestSupport
