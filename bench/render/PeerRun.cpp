// Child processes of the benchmark, measured with wait4's resource use of the program itself.
#include "PeerRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

extern char** environ;

namespace Bench {

namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

} // namespace

RunCost runProgram(const std::vector<std::string>& arguments)
{
    RunCost cost;
    // A process keeps the peak memory of the one it was before exec, and a child made by
    // this process would start as a copy of it (a gigabyte and more after the frame
    // benchmarks): its own peak would never show. So a small shell starts the program in
    // the background, tells its process id and leaves; the program then becomes this
    // process's own child (a subreaper takes in its orphaned descendants), and its
    // resource use when it is waited for is its own, counted from the shell's few pages.
    static const bool subreaper = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    if (!subreaper)
        return cost;
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0)
        return cost;
    std::vector<std::string> shell { "/bin/sh", "-c", "\"$@\" </dev/null >/dev/null 2>&1 & echo $!", "sh" };
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (const auto& argument : shell)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t starter = 0;
    const int spawned = posix_spawn(&starter, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    std::string told;
    char buffer[32];
    for (ssize_t n; spawned == 0 && (n = read(channel[0], buffer, sizeof buffer)) != 0;)
        if (n > 0)
            told.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    close(channel[0]);
    if (spawned != 0)
        return cost;
    int status = 0;
    while (waitpid(starter, &status, 0) < 0 && errno == EINTR) { }
    const pid_t child = static_cast<pid_t>(std::atol(told.c_str()));
    rusage usage {};
    if (child <= 0 || wait4(child, &status, 0, &usage) != child)
        return cost;
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A program that is not found ends with 127, as from the shell.
    cost.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    cost.ran = cost.exitStatus == 0;
    cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    cost.pageFaults = usage.ru_minflt + usage.ru_majflt;
    cost.peakKilobytes = usage.ru_maxrss;
    return cost;
}

FrameFigures measurePeer(
    const std::function<std::vector<std::string>(int frames)>& command, int fewFrames, int manyFrames, int rounds)
{
    FrameFigures best;
    for (int round = 0; round < rounds; ++round) {
        const RunCost few = runProgram(command(fewFrames));
        const RunCost many = runProgram(command(manyFrames));
        const double frames = manyFrames - fewFrames;
        if (!few.ran || !many.ran)
            return FrameFigures {};
        if (many.seconds <= few.seconds) {
            // It ran; the longer run's extra frames drowned in the start-up's swings.
            FrameFigures drowned;
            drowned.ran = true;
            return drowned;
        }
        const double fps = frames / (many.seconds - few.seconds);
        const double cpuMsPerFrame = (many.cpuSeconds - few.cpuSeconds) * 1000 / frames;
        // Faults that come with the start-up may differ between the two runs by more than the
        // frames add: never fewer than none.
        const double faultsPerFrame = std::max(0.0, static_cast<double>(many.pageFaults - few.pageFaults) / frames);
        const double peakMegabytes = static_cast<double>(many.peakKilobytes) / 1024;
        if (!best.valid) {
            best = { true, true, fps, cpuMsPerFrame, faultsPerFrame, peakMegabytes };
            continue;
        }
        best.fps = std::max(best.fps, fps);
        best.cpuMsPerFrame = std::min(best.cpuMsPerFrame, cpuMsPerFrame);
        best.faultsPerFrame = std::min(best.faultsPerFrame, faultsPerFrame);
        best.peakMegabytes = std::min(best.peakMegabytes, peakMegabytes);
    }
    return best;
}

int framesOutweighingStart(
    const std::function<std::vector<std::string>(int frames)>& command, int fewFrames, int frames, int mostFrames)
{
    for (;;) {
        const RunCost few = runProgram(command(fewFrames));
        const RunCost many = runProgram(command(fewFrames + frames));
        if (!few.ran || !many.ran || frames >= mostFrames)
            return frames;
        const double extra = many.seconds - few.seconds;
        if (extra >= few.seconds)
            return frames;
        // Grown to about twice what would just balance the short run, from the rate this
        // pair showed (at least doubled where the pair showed none).
        const double wanted = extra > 0 ? 2 * frames * few.seconds / extra : 2.0 * frames;
        frames = std::min(mostFrames, std::max(2 * frames, static_cast<int>(wanted)));
    }
}

} // namespace Bench
