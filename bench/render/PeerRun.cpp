// Child processes of the benchmark, measured with wait4's resource use.
#include "PeerRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>

extern char** environ;

namespace Bench {

namespace {

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

} // namespace

RunCost runProgram(const std::vector<std::string>& arguments)
{
    RunCost cost;
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return cost;
    int status = 0;
    rusage usage {};
    if (wait4(child, &status, 0, &usage) != child)
        return cost;
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
        if (!few.ran || !many.ran || many.seconds <= few.seconds)
            return FrameFigures {};
        const double fps = frames / (many.seconds - few.seconds);
        const double cpuMsPerFrame = (many.cpuSeconds - few.cpuSeconds) * 1000 / frames;
        // Faults that come with the start-up may differ between the two runs by more than the
        // frames add: never fewer than none.
        const double faultsPerFrame = std::max(0.0, static_cast<double>(many.pageFaults - few.pageFaults) / frames);
        const double peakMegabytes = static_cast<double>(many.peakKilobytes) / 1024;
        if (!best.valid) {
            best = { true, fps, cpuMsPerFrame, faultsPerFrame, peakMegabytes };
            continue;
        }
        best.fps = std::max(best.fps, fps);
        best.cpuMsPerFrame = std::min(best.cpuMsPerFrame, cpuMsPerFrame);
        best.faultsPerFrame = std::min(best.faultsPerFrame, faultsPerFrame);
        best.peakMegabytes = std::min(best.peakMegabytes, peakMegabytes);
    }
    return best;
}

} // namespace Bench
