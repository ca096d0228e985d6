// The edit lock under load: readers on worker threads and a writer hammer it without a
// deadlock or a torn read, and a reader that waits for another reader's helper is never
// stuck behind a queued writer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "EditTestSupport.h"
#include "edit/EditLockProbe.h"
#include "edit/ReadSection.h"
#include "edit/UpdateSection.h"

namespace {

using namespace std::chrono_literals;
using EditTest::Host;

// Waits until pred holds, yielding; false when the deadline passes first.
template <typename Pred> bool waitUntil(Pred pred, std::chrono::seconds limit = 20s)
{
    // Uses the steady clock, so a change of the system time cannot shorten or stretch the limit.
    // The condition is tested before the deadline in each round.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(EditLockConcurrency, ReadersAndAWriterHammerTheLockWithoutTornReads)
{
    Host host;
    {
        // Sets up what the readers check before any of them starts: equal width and height, and
        // two objects of ten frames that do not overlap.
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        host.scene().width = host.scene().height = 100;
        host.scene().addObject(0, 0, 9);
        host.scene().addObject(0, 20, 29);
    }
    constexpr int readerCount = 4;
    constexpr int readsEach = 3000;
    constexpr int edits = 600;
    std::atomic<int> torn { 0 };
    std::atomic<int> reads { 0 };
    std::vector<std::future<void>> readers;
    for (int r = 0; r < readerCount; ++r) {
        readers.push_back(std::async(std::launch::async, [&] {
            for (int i = 0; i < readsEach; ++i) {
                // Takes the lock anew for each read and releases it at the end of the round, so
                // the writer gets chances to enter. References into the scene must not outlive the
                // round.
                Edit::ReadSection read(host);
                const auto& scene = *read.scene();
                // The writer changes these together in one section.
                if (scene.width != scene.height)
                    ++torn;
                // The slot must be sorted and free of overlaps whenever a reader is inside.
                // Starting at 1 skips the check for fewer than two objects.
                const auto& objects = scene.getLayerSlot(0).objects;
                for (size_t k = 1; k < objects.size(); ++k)
                    if (objects[k - 1]->end >= objects[k]->start)
                        ++torn;
                // The writer shifts start and end in two steps. Between them the object 0 to 9
                // would be seen as 40 to 9, a difference of -31 instead of 9.
                if (!objects.empty() && objects.front()->end - objects.front()->start != 9)
                    ++torn;
                ++reads;
            }
        }));
    }
    for (int i = 0; i < edits; ++i) {
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        auto& scene = *section.scene;
        scene.width = scene.height = 100 + i;
        // Move the first object past the second and back, re-sorting the slot each time.
        const auto first = scene.getLayerSlot(0).objects.front();
        // Both ends move by the same amount, so the length is kept. The first edit takes 0 to 9 to
        // 40 to 49, past the object at 20 to 29, and so changes the order of the slot.
        const int shift = first->start == 0 ? 40 : -40;
        first->start += shift;
        first->end += shift;
        scene.markObjectChanged(*first);
        if (i % 50 == 0) {
            // Grow the slots now and then so that readers meet a reallocated slot list.
            auto filler = scene.addObject(scene.layerCount(), 0, 0);
            // The filler is removed in the section that added it, so only the longer slot list
            // stays. With 600 edits this happens 12 times.
            scene.markObjectRemoved(*filler);
            filler->layer = -1;
        }
    }
    // Waits for the readers before the counters are compared, so the totals are final. The limit
    // turns a deadlock into a reported failure.
    for (auto& reader : readers)
        ASSERT_EQ(reader.wait_for(60s), std::future_status::ready) << "a reader is stuck";
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(reads.load(), readerCount * readsEach);
    EXPECT_EQ(Edit::EditLockProbe::readers(host.lock), 0);
    EXPECT_FALSE(host.lock.writerInside());
}

TEST(EditLockConcurrency, ANestedReaderIsNotHeldBehindAQueuedWriter)
{
    Edit::EditLock lock;
    lock.lockShared(); // the walking render thread, which now waits for a helper
    // The writer needs a thread of its own, because lock blocks while the shared lock above is
    // held.
    auto writer = std::async(std::launch::async, [&lock] {
        lock.lock();
        lock.unlock();
    });
    // The writer must be queued before the helper starts. Otherwise the helper could enter first
    // and the test would show nothing.
    ASSERT_TRUE(waitUntil([&lock] { return Edit::EditLockProbe::writersWaiting(lock) == 1; }));
    auto helper = std::async(std::launch::async, [&lock] {
        lock.lockShared();
        lock.unlockShared();
    });
    // If the helper had to wait here, three threads would block in a ring: the first reader on the
    // helper, the helper on the writer, and the writer on the first reader.
    ASSERT_EQ(helper.wait_for(20s), std::future_status::ready) << "the helper waits behind the writer";
    // A wait of zero only polls: the writer is still outside, since the first shared lock is held
    // until the next step.
    EXPECT_EQ(writer.wait_for(0s), std::future_status::timeout);
    lock.unlockShared();
    ASSERT_EQ(writer.wait_for(20s), std::future_status::ready);
}

TEST(EditLockConcurrency, AFreshReaderWaitsBehindAQueuedWriterWhenNoReaderIsInside)
{
    Edit::EditLock lock;
    std::atomic<int> order { 0 };
    // These plain ints are each written by one thread and read only after its future is ready,
    // which makes the write visible here.
    int writerTurn = 0;
    int readerTurn = 0;
    // Held exclusively, so no reader is inside and both threads have to queue.
    lock.lock();
    auto writer = std::async(std::launch::async, [&] {
        lock.lock();
        writerTurn = ++order;
        lock.unlock();
    });
    // Waiting for each thread to be queued fixes the order of arrival: the writer first, then the
    // reader.
    ASSERT_TRUE(waitUntil([&lock] { return Edit::EditLockProbe::writersWaiting(lock) == 1; }));
    auto reader = std::async(std::launch::async, [&] {
        lock.lockShared();
        readerTurn = ++order;
        lock.unlockShared();
    });
    ASSERT_TRUE(waitUntil([&lock] { return Edit::EditLockProbe::readersWaiting(lock) == 1; }));
    lock.unlock();
    ASSERT_EQ(writer.wait_for(20s), std::future_status::ready);
    ASSERT_EQ(reader.wait_for(20s), std::future_status::ready);
    // Turn 1 for the writer shows that the reader did not overtake it when the lock came free.
    EXPECT_EQ(writerTurn, 1);
    EXPECT_EQ(readerTurn, 2);
}

TEST(EditLockConcurrency, ManyWritersAndReadersAllFinish)
{
    Edit::EditLock lock;
    int shared = 0;
    std::atomic<int> bad { 0 };
    std::vector<std::future<void>> all;
    for (int t = 0; t < 3; ++t)
        all.push_back(std::async(std::launch::async, [&] {
            for (int i = 0; i < 500; ++i) {
                lock.lock();
                // Reads and writes a plain int in two steps, so two writers inside at once could
                // lose an increment. Three writers of 500 rounds must reach exactly 1500.
                const int seen = shared;
                shared = seen + 1;
                if (Edit::EditLockProbe::readers(lock) != 0)
                    ++bad;
                lock.unlock();
            }
        }));
    for (int t = 0; t < 3; ++t)
        all.push_back(std::async(std::launch::async, [&] {
            for (int i = 0; i < 500; ++i) {
                lock.lockShared();
                // The other half of the exclusion: the writers look for readers inside, and the
                // readers look for a writer.
                if (lock.writerInside())
                    ++bad;
                lock.unlockShared();
            }
        }));
    for (auto& f : all)
        ASSERT_EQ(f.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(shared, 1500);
    EXPECT_EQ(bad.load(), 0);
}

} // namespace
