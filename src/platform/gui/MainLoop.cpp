// The main loop: Qt's application loop plus our own queues of posted and sent
// functions. Other threads hand work over through mutex-guarded queues and wake the
// main thread through eventfds that the loop watches, so nothing of ours crosses
// threads inside Qt's own event queue.
#include "platform/gui/MainLoop.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimerEvent>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <poll.h>
#include <unordered_map>

#include "platform/gui/EventHandle.h"

namespace Platform::Gui {
namespace {

// Moves work onto the main thread and turns readable descriptors and timer ticks into guarded
// calls there. The methods share one State: queueMutex guards the two queues and sendsRefused,
// while timers and wait handles belong to the main thread. post and send append to their queue
// first and signal afterwards; the Dispatcher's notifiers reset the signal first and drain
// afterwards, so no wake-up is lost. A sender blocks on sendDone until its record is served or
// abandoned. An exception from a guarded handler is parked in State, and run() throws it again
// once Qt's loop has returned.
struct SendRecord {
    std::function<void()> function;
    bool done = false; // guarded by State::queueMutex
    bool ran = false;
};

struct WaitHandle {
    QSocketNotifier* notifier; // owned by the dispatcher (its Qt parent)
    std::shared_ptr<std::function<void()>> callback;
};

struct ThreadTimer {
    int qtId;
    void (*procedure)(uintptr_t);
};

class Dispatcher;

struct State {
    State()
    {
        postWake.create(EventHandle::Mode::signal, 0);
        sendWake.create(EventHandle::Mode::signal, 0);
    }

    // Shared with other threads.
    std::mutex queueMutex;
    std::condition_variable sendDone;
    std::deque<std::function<void()>> posted;
    std::deque<std::shared_ptr<SendRecord>> sends;
    // False at the start, so a send made before run() queues and blocks until it is served; true
    // from the end of a loop until the next run().
    bool sendsRefused = false;
    EventHandle postWake;
    EventHandle sendWake;

    // Main thread only.
    Dispatcher* dispatcher = nullptr;
    std::exception_ptr pendingException;
    // Set together with pendingException; while it is set, runGuarded drops what it is given.
    // run() clears it.
    bool leaving = false;
    std::unordered_map<int, WaitHandle> waitHandles;
    std::unordered_map<uintptr_t, ThreadTimer> timers;
    // The reverse of timers, from Qt's id to ours. Both maps must change together, or a tick finds
    // no entry in timers.
    std::unordered_map<int, uintptr_t> timerByQtId;
    uintptr_t nextTimerId = 1;
};

State& state()
{
    // A function-local static is built once even when several threads arrive first together, so
    // posting works before the dispatcher exists.
    static State instance;
    return instance;
}

// Keeps the first exception, drops what was due after it and leaves the loop.
void keepException(std::exception_ptr exception)
{
    State& s = state();
    if (!s.pendingException)
        s.pendingException = std::move(exception);
    s.leaving = true;
    QCoreApplication::exit(0);
}

void runGuarded(const std::function<void()>& function)
{
    if (state().leaving)
        return;
    try {
        function();
    } catch (...) {
        keepException(std::current_exception());
    }
}

// Releases the blocked senders without running their functions: ran stays false, so their send
// returns false.
void abandonSends()
{
    State& s = state();
    std::lock_guard lock(s.queueMutex);
    for (auto& record : s.sends)
        record->done = true;
    s.sends.clear();
    s.sendDone.notify_all();
}

// Runs every queued sent function (main thread). An exception propagates to the
// caller; the sender is released either way.
void serveSends()
{
    State& s = state();
    for (;;) {
        std::shared_ptr<SendRecord> record;
        {
            std::lock_guard lock(s.queueMutex);
            if (s.sends.empty())
                return;
            record = std::move(s.sends.front());
            s.sends.pop_front();
        }
        // Marks the record done at the end of each pass and also while an exception unwinds, so
        // the sender cannot stay blocked. The mutex is free by then, which matters because this
        // destructor locks it again.
        struct Release {
            SendRecord& record;
            ~Release()
            {
                State& s = state();
                std::lock_guard lock(s.queueMutex);
                record.done = true;
                s.sendDone.notify_all();
            }
        } release { *record };
        if (s.leaving)
            continue;
        // Set before the call, so send returns true even for a function that throws.
        record->ran = true;
        record->function();
    }
}

void runPosted()
{
    State& s = state();
    // The batch is taken in one swap and run without the lock, because a function may itself post
    // and the mutex is not recursive. What it posts lands in the emptied queue and waits for
    // another pass. If the second of three functions throws, the third is discarded, since
    // runGuarded returns at once while leaving is set.
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(s.queueMutex);
        batch.swap(s.posted);
    }
    for (auto& function : batch)
        runGuarded(function);
}

// The main thread's receiver of wake-ups, wait-handle activity and timer ticks.
class Dispatcher : public QObject {
public:
    Dispatcher()
        : QObject(QCoreApplication::instance())
    {
        State& s = state();
        auto* postNotifier = new QSocketNotifier(s.postWake.fd(), QSocketNotifier::Read, this);
        QObject::connect(postNotifier, &QSocketNotifier::activated, this, [] {
            State& s = state();
            // Reset comes before draining: a function queued during the drain signals again and
            // brings another pass. Resetting afterwards could erase that signal and leave the
            // function stranded.
            s.postWake.reset();
            s.sendWake.reset();
            runGuarded(serveSends);
            runPosted();
        });
        // Sends have a wake-up of their own so that waitReadable can serve them while posted
        // functions stay queued for the loop.
        auto* sendNotifier = new QSocketNotifier(s.sendWake.fd(), QSocketNotifier::Read, this);
        QObject::connect(sendNotifier, &QSocketNotifier::activated, this, [] {
            state().sendWake.reset();
            runGuarded(serveSends);
        });
    }

    ~Dispatcher() override
    {
        State& s = state();
        s.dispatcher = nullptr;
        s.waitHandles.clear();
        s.timers.clear();
        s.timerByQtId.clear();
        {
            // Refusing comes first, so no new sender can queue up behind abandonSends and wait
            // forever. The block ends before that call because it takes the same mutex.
            std::lock_guard lock(s.queueMutex);
            s.sendsRefused = true;
        }
        abandonSends();
    }

protected:
    void timerEvent(QTimerEvent* event) override
    {
        State& s = state();
        auto found = s.timerByQtId.find(event->timerId());
        if (found == s.timerByQtId.end())
            return;
        // The id and procedure are copied out first, since the procedure may kill its own timer
        // and erase the entry they came from.
        uintptr_t id = found->second;
        auto procedure = s.timers.at(id).procedure;
        runGuarded([procedure, id] { procedure(id); });
    }
};

// The dispatcher, made on first use on the main thread; null elsewhere and
// without an application object.
Dispatcher* dispatcher()
{
    State& s = state();
    if (!MainLoop::isMainThread())
        return nullptr;
    if (!s.dispatcher)
        s.dispatcher = new Dispatcher; // owned by the application object
    return s.dispatcher;
}

void onWaitHandle(int fd)
{
    State& s = state();
    auto found = s.waitHandles.find(fd);
    if (found == s.waitHandles.end())
        return;
    // The copy keeps the callback alive if it removes its own handle.
    auto callback = found->second.callback;
    runGuarded(*callback);
}

} // namespace

void MainLoop::run()
{
    State& s = state();
    if (!QCoreApplication::instance())
        return;
    dispatcher();
    auto rethrowPending = [&s] {
        // Cleared before the throw, so the next run() starts with handlers enabled again.
        s.leaving = false;
        if (s.pendingException) {
            auto exception = std::move(s.pendingException);
            s.pendingException = nullptr;
            std::rethrow_exception(exception);
        }
    };
    // An exception kept earlier leaves here, before sends are accepted again and without entering
    // the loop.
    rethrowPending();
    {
        std::lock_guard lock(s.queueMutex);
        s.sendsRefused = false;
    }
    // Work queued before the loop started is delivered by the first pass.
    s.postWake.signal();
    QCoreApplication::exec();
    {
        // The order matters: refuse new sends, release the waiting ones, and only then rethrow,
        // because the throw would skip anything placed after it.
        std::lock_guard lock(s.queueMutex);
        s.sendsRefused = true;
    }
    abandonSends();
    rethrowPending();
}

void MainLoop::deliver(const std::function<void()>& function) { runGuarded(function); }

void MainLoop::quit()
{
    // Posted rather than called directly, so functions posted earlier run first, and a quit() made
    // before run() stays queued and ends the loop in its first pass.
    post([] { QCoreApplication::exit(0); });
}

bool MainLoop::isMainThread()
{
    auto* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void MainLoop::post(std::function<void()> function)
{
    State& s = state();
    {
        std::lock_guard lock(s.queueMutex);
        s.posted.push_back(std::move(function));
    }
    s.postWake.signal();
}

bool MainLoop::send(std::function<void()> function)
{
    // Queueing here would make the main thread wait for itself. On this path an exception goes
    // straight to the caller.
    if (isMainThread()) {
        function();
        return true;
    }
    State& s = state();
    auto record = std::make_shared<SendRecord>();
    record->function = std::move(function);
    std::unique_lock lock(s.queueMutex);
    // Checked under the same lock as the push, so a record either gets in before the queue is
    // abandoned or is refused.
    if (s.sendsRefused)
        return false;
    s.sends.push_back(record);
    lock.unlock();
    s.sendWake.signal();
    lock.lock();
    // The record may already be done when the lock is retaken; the predicate sees that and the
    // wait ends at once.
    s.sendDone.wait(lock, [&record] { return record->done; });
    return record->ran;
}

bool MainLoop::addWaitHandle(int fd, std::function<void()> callback)
{
    State& s = state();
    Dispatcher* owner = dispatcher();
    if (!owner)
        return false;
    if (s.waitHandles.count(fd))
        return true;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [fd] { onWaitHandle(fd); });
    s.waitHandles.emplace(fd, WaitHandle { notifier, std::make_shared<std::function<void()>>(std::move(callback)) });
    return true;
}

void MainLoop::removeWaitHandle(int fd)
{
    State& s = state();
    auto found = s.waitHandles.find(fd);
    if (found == s.waitHandles.end())
        return;
    // The notifier may be the one whose signal is running now: delete it later.
    found->second.notifier->setEnabled(false);
    found->second.notifier->deleteLater();
    // Erased at once although the notifier is deleted later, so the descriptor can be registered
    // again straight away.
    s.waitHandles.erase(found);
}

int MainLoop::waitReadable(int fd)
{
    State& s = state();
    bool serve = isMainThread();
    for (;;) {
        // poll ignores an entry whose descriptor is -1, so other threads wait on fd alone.
        pollfd fds[2] = { { fd, POLLIN, 0 }, { serve ? s.sendWake.fd() : -1, POLLIN, 0 } };
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (fds[0].revents & POLLNVAL)
            return EBADF;
        if (fds[1].revents & POLLIN) {
            s.sendWake.reset();
            // Not guarded: an exception from a sent function leaves waitReadable and reaches its
            // caller.
            serveSends();
        }
        // Any event counts, including hang-up and error, so a closed peer also ends the wait. If
        // only a send woke the poll, the loop waits again.
        if (fds[0].revents)
            return 0;
    }
}

uintptr_t MainLoop::setThreadTimer(uintptr_t id, unsigned elapse, void (*procedure)(uintptr_t id))
{
    State& s = state();
    Dispatcher* owner = dispatcher();
    if (!owner)
        return 0;
    // The new Qt timer starts before the old one is killed, so a failed restart leaves the old
    // timer running.
    int qtId = owner->startTimer(std::chrono::milliseconds(elapse));
    if (qtId == 0)
        return 0;
    auto found = s.timers.find(id);
    if (found != s.timers.end()) {
        owner->killTimer(found->second.qtId);
        s.timerByQtId.erase(found->second.qtId);
        found->second = { qtId, procedure };
    } else {
        // An unknown id is not adopted: with no timers yet, id 0 yields 1, and a following call
        // with the unset id 7 yields 2.
        id = s.nextTimerId++;
        s.timers.emplace(id, ThreadTimer { qtId, procedure });
    }
    s.timerByQtId[qtId] = id;
    return id;
}

bool MainLoop::killThreadTimer(uintptr_t id)
{
    State& s = state();
    auto found = s.timers.find(id);
    if (found == s.timers.end() || !s.dispatcher)
        return false;
    s.dispatcher->killTimer(found->second.qtId);
    s.timerByQtId.erase(found->second.qtId);
    s.timers.erase(found);
    return true;
}

} // namespace Platform::Gui
