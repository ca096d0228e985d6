// Plugin::BackgroundFlush: puts a long write's data on the disk as it goes, on a thread of
// its own, each time the writer has added another step of bytes, and lets the page cache
// drop what is on the disk. The final flush that commits the file then has little left to
// wait for instead of a whole export's gigabytes, the writer never waits for the disk,
// and its writes reuse the pages dropped, which costs far less than fresh ones.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

namespace System {
class File;
}

namespace Plugin {

class BackgroundFlush {
public:
    static constexpr int64_t defaultStep = int64_t(64) << 20;

    // file must stay open until stop (or this goes).
    explicit BackgroundFlush(System::File& file, int64_t step = defaultStep);
    // Stops as stop does, dropping a failure (the write is being discarded).
    ~BackgroundFlush();
    BackgroundFlush(const BackgroundFlush&) = delete;
    BackgroundFlush& operator=(const BackgroundFlush&) = delete;

    // The writer has written bytes up to position; the thread starts with the first step.
    void written(int64_t position);
    // Waits for the flushes asked for so far and ends the thread. Throws the failure of a
    // flush: the disk lost data the final flush may not report again.
    void stop();

private:
    void run();

    System::File& file_;
    const int64_t step_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    int64_t requested_ = 0; // the position the last flush was asked for at
    bool pending_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
};

} // namespace Plugin
