// The copy of a changed project that the next start offers back when this run is killed
// outright (no handler runs for SIGKILL or a power cut). The timed backups come minutes
// apart; this copy follows the edits within seconds: it is written once the project has
// been quiet for a moment, or at the latest a few seconds after the oldest edit it lacks,
// so that a user who never pauses loses no more either.
//
// The project's text is made on the main thread, between edits; a thread of its own
// writes it (temporary file, flush to disk, rename), so the disk never holds up an edit
// and a kill during the write leaves the previous whole copy.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Sync {
class Timer;
}

namespace Edit {

class RecoverCopy {
public:
    using Clock = std::chrono::steady_clock;
    // Written when nothing was edited for quiet, and never later than latest after the
    // first edit the copy lacks; the timer looks every tick.
    static constexpr std::chrono::milliseconds quiet { 2000 };
    static constexpr std::chrono::milliseconds latest { 3000 };
    static constexpr unsigned tickMilliseconds = 500;

    // What the copy is made from; each is asked on the main thread.
    struct Source {
        std::function<uint64_t()> editCounter; // moves with every edit
        std::function<bool()> changed; // the project holds work not in its own file
        std::function<bool()> stopped; // a crash is being handled: write nothing more
        std::function<std::string()> text; // the project file's bytes
        // A write failed and the user has not been told since the last that went through.
        std::function<void(const std::string& reason)> failed;
    };

    RecoverCopy(std::wstring path, Source source);
    // Waits for a write in progress; the copy stays where it is.
    ~RecoverCopy();
    RecoverCopy(const RecoverCopy&) = delete;
    RecoverCopy& operator=(const RecoverCopy&) = delete;

    const std::wstring& path() const { return path_; }

    // The timer on the main loop; start throws the timer's errors.
    void start();
    void stop();
    // One look at the project at the moment now: hands a new copy to the writer when one
    // is due, and removes the copy once the project holds no unsaved work.
    void tick(Clock::time_point now);
    // Before code that may never return (a plug-in's call on the main thread): edits the
    // copy lacks are copied at once, and the copy is on disk when this returns. Nothing
    // while the copy is not started.
    void catchUp();
    // Returns once everything handed to the writer is on disk.
    void flush();
    // Removes the copy after the writes in hand: the run ended without losing work.
    void discard();

private:
    struct Job {
        std::optional<std::string> text; // none: remove the copy
    };
    void post(Job job);
    // Hands the project's text at edit counter to the writer; false when it could not be made.
    bool copyProject(uint64_t counter);
    void writeLoop();
    void perform(const Job& job);
    // Whether the last write failed; tells of it once while the writes keep failing.
    bool checkFailure();

    std::wstring path_;
    Source source_;
    std::unique_ptr<Sync::Timer> timer_;

    // Main thread only.
    uint64_t seenCounter_ = 0;
    uint64_t writtenCounter_ = 0;
    bool copyExists_ = false;
    Clock::time_point lastEdit_ {};
    std::optional<Clock::time_point> oldestUnwritten_;
    bool failureTold_ = false;
    bool started_ = false;

    // Shared with the writing thread.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Job> pending_; // the newest only: an older copy is never worth writing
    bool busy_ = false;
    bool ending_ = false;
    std::optional<std::string> failure_; // why the last write failed; none once one went through
    std::thread writer_;
};

} // namespace Edit
