// The rasteriser's threads sampled through /proc.
#include "RasteriserBusy.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace Bench {

namespace {

// Whether the thread whose stat file this is was running or runnable: the state follows the
// name's closing parenthesis.
bool running(int stat)
{
    char text[256];
    const ssize_t n = pread(stat, text, sizeof text - 1, 0);
    if (n <= 0)
        return false;
    text[n] = 0;
    const char* close = std::strrchr(text, ')');
    return close != nullptr && close[1] == ' ' && close[2] == 'R';
}

} // namespace

RasteriserBusy::RasteriserBusy()
{
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.rfind("llvmpipe-", 0) != 0)
            continue;
        const int stat = open((task.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (stat >= 0)
            stats_.push_back(stat);
    }
    if (stats_.empty())
        return;
    sampler_ = std::thread([this] {
        // Every two milliseconds: short beside a frame's scenes, and a small cost.
        auto next = std::chrono::steady_clock::now();
        while (!stop_.load(std::memory_order_relaxed)) {
            bool any = false;
            for (int stat : stats_)
                any = any || running(stat);
            ++samples_;
            busy_ += any ? 1 : 0;
            next += std::chrono::milliseconds(2);
            std::this_thread::sleep_until(next);
        }
    });
}

RasteriserBusy::~RasteriserBusy()
{
    stop();
    for (int stat : stats_)
        close(stat);
}

double RasteriserBusy::stop()
{
    stop_ = true;
    if (sampler_.joinable())
        sampler_.join();
    return samples_ > 0 ? static_cast<double>(busy_) / static_cast<double>(samples_) : -1;
}

} // namespace Bench
