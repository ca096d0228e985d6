// The preload cache: hits and order, the byte budget, loads on the worker, failed loads,
// outside producers, and the rule that no wait outlives its producer.
#include "render/PreLoadCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "render/CacheKey.h"
#include "render/PreLoadCacheProbe.h"

namespace {

// Runs a real cache of int keys against loaders that call back into its store, and checks both
// what callers receive and what the store holds afterwards. A loader returns nothing: its result
// reaches the waiting get through store, on the cache's worker. Loads are held back with promises
// where a test needs one to be unfinished, and waits that could hang run in a separate thread
// under a time limit.
struct Blob {
    int value = 0;
};
using BlobCache = System::PreLoadCache<int, Blob>;
using BlobPtr = std::shared_ptr<Blob>;

// The same unit that setSize takes: a budget of 1 is 1048576 bytes.
constexpr uint64_t MB = 1 << 20;
constexpr auto timeout = std::chrono::seconds(20);

BlobPtr blob(int value) { return std::make_shared<Blob>(Blob { value }); }

// The future of std::async joins its thread when destroyed, so returning after a failed wait would
// block there without a limit. That is why the time-out ends the whole process.
template <typename T> T waitFor(std::future<T>& result)
{
    if (result.wait_for(timeout) != std::future_status::ready) {
        ADD_FAILURE() << "a wait on the cache did not end";
        std::abort(); // the blocked thread cannot be joined; end here rather than hang
    }
    return result.get();
}

class PreLoadCacheTest : public ::testing::Test {
protected:
    BlobCache cache { 16 };

    // Charges of at most 100 bytes cannot fill 16 MB, so tests that look for eviction set a budget
    // of their own first.
    void SetUp() override { cache.setSize(16); }

    // A loader that stores value under key with size bytes and counts its runs.
    BlobCache::Loader storing(int key, int value, uint64_t size, std::atomic<int>* runs = nullptr)
    {
        // The captures are copies because the loader may run after the call that queued it. The
        // counter is held by pointer, so it must outlive the run.
        return [this, key, value, size, runs] {
            if (runs)
                ++*runs;
            cache.store(key, blob(value), size);
        };
    }
};

TEST_F(PreLoadCacheTest, GetLoadsOnTheWorkerOnceAndThenHits)
{
    std::atomic<int> runs { 0 };
    std::thread::id loaderThread;
    // Capturing locals by reference is sound here because get returns after the load has finished.
    // That wait also makes loaderThread readable without a lock.
    auto first = cache.get(1, [&] {
        loaderThread = std::this_thread::get_id();
        ++runs;
        cache.store(1, blob(10), 100);
    });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->value, 10);
    EXPECT_NE(loaderThread, std::this_thread::get_id());

    auto second = cache.get(1, storing(1, 99, 100, &runs));
    // The shared pointers are compared, not the values: a hit hands out the very same buffer. Had
    // the second loader run, it would have stored 99 and raised the count to 2.
    EXPECT_EQ(second, first);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(cache), 100u);
}

TEST_F(PreLoadCacheTest, PreloadOfACachedKeyKeepsTheOrderAndGetMovesItToTheFront)
{
    for (int key : { 1, 2, 3 })
        cache.store(key, blob(key), 10);
    EXPECT_EQ(System::PreLoadCacheProbe::keys(cache), (std::vector<int> { 3, 2, 1 }));

    std::atomic<int> runs { 0 };
    cache.preload(1, storing(1, 1, 10, &runs));
    EXPECT_EQ(System::PreLoadCacheProbe::keys(cache), (std::vector<int> { 3, 2, 1 }));

    // A null loader is enough on a hit, since nothing has to be loaded.
    cache.get(1, nullptr);
    EXPECT_EQ(System::PreLoadCacheProbe::keys(cache), (std::vector<int> { 1, 3, 2 }));
    EXPECT_EQ(runs.load(), 0);
}

TEST_F(PreLoadCacheTest, TheBudgetEvictsTheLeastRecentlyUsedEntries)
{
    cache.setSize(1);
    // One entry is 409600 bytes. Two make 819200 and fit in 1048576; a third would make 1228800,
    // so one has to go.
    cache.store(1, blob(1), 400 * 1024);
    cache.store(2, blob(2), 400 * 1024);
    cache.get(1, nullptr); // 2 is now the least recently used
    cache.store(3, blob(3), 400 * 1024);
    EXPECT_EQ(System::PreLoadCacheProbe::keys(cache), (std::vector<int> { 3, 1 }));
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(cache), 800u * 1024);

    // Storing a key again replaces its entry and its charge.
    cache.store(1, blob(11), 100);
    EXPECT_EQ(System::PreLoadCacheProbe::keys(cache), (std::vector<int> { 1, 3 }));
    // The old charge of 409600 for key 1 is taken off before the new 100 is added, leaving 409600
    // for key 3 plus 100.
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(cache), 400u * 1024 + 100);
    EXPECT_EQ(cache.get(1, nullptr)->value, 11);
}

TEST_F(PreLoadCacheTest, ABufferLargerThanTheBudgetReachesItsCallerButIsNotKept)
{
    cache.setSize(1);
    cache.store(1, blob(1), 10);
    auto big = cache.get(2, storing(2, 2, 2 * MB));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->value, 2);
    // The oversized store leaves the list empty: the 10-byte entry of key 1 is gone too, although
    // it would have fitted by itself.
    EXPECT_TRUE(System::PreLoadCacheProbe::keys(cache).empty());
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(cache), 0u);
}

TEST_F(PreLoadCacheTest, ABudgetOfZeroKeepsNothing)
{
    cache.store(1, blob(1), 10);
    // Lowering the budget evicts at once, without waiting for the next store.
    cache.setSize(0);
    EXPECT_TRUE(System::PreLoadCacheProbe::keys(cache).empty());
    cache.store(2, blob(2), 1);
    EXPECT_TRUE(System::PreLoadCacheProbe::keys(cache).empty());
    EXPECT_EQ(System::PreLoadCacheProbe::budgetBytes(cache), 0u);
}

TEST_F(PreLoadCacheTest, NegativeMegabytesAreAnUnsignedBudget)
{
    cache.setSize(-1);
    // -1 is widened to 64 bits with its sign before the shift, which gives 2^64 - 2^20 bytes.
    // Widening it as a 32-bit unsigned value would give a little under 2^52.
    EXPECT_EQ(System::PreLoadCacheProbe::budgetBytes(cache), uint64_t(int64_t(-1)) << 20);
    cache.store(1, blob(1), 1ull << 40);
    EXPECT_TRUE(System::PreLoadCacheProbe::isCached(cache, 1));
}

TEST_F(PreLoadCacheTest, AFailedLoadGivesEmptyLeavesNothingAndIsTriedAgain)
{
    struct Case {
        const char* name;
        std::function<void()> loader;
    };
    const Case cases[] = {
        { "stores nothing", [] {} },
        { "throws", [] { throw std::runtime_error("decode failed"); } },
        { "stores an empty buffer", [this] { cache.store(7, nullptr, 0); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> runs { 0 };
        auto result = cache.get(7, [&] {
            // Counted before the inner loader is called, since the throwing case would skip
            // anything after it.
            ++runs;
            c.loader();
        });
        EXPECT_FALSE(result);
        EXPECT_FALSE(System::PreLoadCacheProbe::isPending(cache, 7));
        EXPECT_FALSE(System::PreLoadCacheProbe::isCached(cache, 7));
        // A pending mark left by the failure would make this call wait, and a remembered failure
        // would leave the count at 1. Reaching 2 shows that the key was free again.
        cache.get(7, [&] { ++runs; });
        EXPECT_EQ(runs.load(), 2);
    }
}

TEST_F(PreLoadCacheTest, PreloadNeverWaitsForTheLoad)
{
    std::promise<void> release;
    // A loader is a std::function and has to be copyable, so it captures a shared_future rather
    // than the move-only future.
    auto released = release.get_future().share();
    cache.preload(5, [this, released] {
        released.wait();
        cache.store(5, blob(5), 1);
    });
    // Certain rather than a matter of timing: the loader cannot finish before release is set
    // below. If preload waited for it, the test would not get this far.
    EXPECT_TRUE(System::PreLoadCacheProbe::isPending(cache, 5));
    release.set_value();
    auto result = cache.get(5, nullptr); // waits for the pending load
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value, 5);
}

TEST_F(PreLoadCacheTest, GetWithoutLoaderOnAnAbsentKeyReturnsAtOnceAndMarksNothing)
{
    EXPECT_FALSE(cache.get(3, nullptr));
    EXPECT_FALSE(System::PreLoadCacheProbe::isPending(cache, 3));
    // A later preload is not held up by a mark nobody would complete.
    EXPECT_EQ(cache.get(3, storing(3, 30, 1))->value, 30);
}

TEST_F(PreLoadCacheTest, AClaimedKeyIsPendingUntilItsProducerStores)
{
    auto claim = cache.claim(4);
    // The key is absent, so the claim hands over the duty to produce it and no buffer.
    ASSERT_TRUE(claim.producer);
    EXPECT_FALSE(claim.buffer);
    EXPECT_TRUE(System::PreLoadCacheProbe::isPending(cache, 4));

    // The get may start before or after the store below. It then waits for the producer or hits
    // the cache, and yields 40 either way.
    auto waiter = std::async(std::launch::async, [this] { return cache.get(4, nullptr); });
    claim.producer->store(blob(40), 8);
    auto result = waitFor(waiter);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value, 40);
    EXPECT_FALSE(System::PreLoadCacheProbe::isPending(cache, 4));

    // A claim of a cached key hands over the buffer and no duty.
    auto again = cache.claim(4);
    EXPECT_EQ(again.buffer, result);
    EXPECT_FALSE(again.producer);
}

TEST_F(PreLoadCacheTest, AClaimOfAKeyBeingProducedNeitherWaitsNorProduces)
{
    // The first claim must stay in scope, because dropping its producer would end the pending
    // state checked below.
    auto first = cache.claim(4);
    auto second = cache.claim(4);
    EXPECT_FALSE(second.buffer);
    // Neither a buffer nor a producer is how a claim reports that somebody else is already
    // producing the key.
    EXPECT_FALSE(second.producer);
    EXPECT_TRUE(System::PreLoadCacheProbe::isPending(cache, 4));
}

TEST_F(PreLoadCacheTest, AProducerThatGoesWithoutStoringFailsItsWaiters)
{
    auto claim = cache.claim(6);
    // Should this thread start late, after the producer has gone, the key is absent and the null
    // loader gives the same empty result.
    auto waiter = std::async(std::launch::async, [this] { return cache.get(6, nullptr); });
    claim.producer.reset();
    EXPECT_FALSE(waitFor(waiter));
    EXPECT_FALSE(System::PreLoadCacheProbe::isPending(cache, 6));
}

TEST_F(PreLoadCacheTest, AnOldProducerDoesNotFailANewerProductionOfItsKey)
{
    auto first = cache.claim(8);
    first.producer->store(blob(1), 1);
    // Removes the stored buffer, so that the next claim finds the key absent and gets a producer
    // of its own.
    cache.clearIf([](int) { return true; });
    auto second = cache.claim(8);
    ASSERT_TRUE(second.producer);
    // The old producer goes while the new one is pending. Its end must not clear a mark that now
    // belongs to the second claim, or waiters on that claim would be failed early.
    first.producer.reset();
    EXPECT_TRUE(System::PreLoadCacheProbe::isPending(cache, 8));
    second.producer->store(blob(2), 1);
    EXPECT_EQ(cache.get(8, nullptr)->value, 2);
}

TEST_F(PreLoadCacheTest, ClearIfRemovesMatchingEntriesOnly)
{
    for (int key : { 1, 2, 3, 4 })
        cache.store(key, blob(key), 10);
    cache.clearIf([](int key) { return key > 10; });
    EXPECT_EQ(System::PreLoadCacheProbe::keys(cache), (std::vector<int> { 4, 3, 2, 1 }));
    cache.clearIf([](int key) { return key % 2 == 0; });
    // The survivors keep their order, and the total falls to two charges of 10 bytes.
    EXPECT_EQ(System::PreLoadCacheProbe::keys(cache), (std::vector<int> { 3, 1 }));
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(cache), 20u);
}

TEST_F(PreLoadCacheTest, ClearWaitsForQueuedLoadsThenEmpties)
{
    std::atomic<int> runs { 0 };
    for (int key = 0; key < 10; ++key)
        cache.preload(key, storing(key, key, 1, &runs));
    // Returns once the ten queued loads have run, so none of them can store into the emptied cache
    // later, and the counter they point to is no longer in use.
    cache.clear();
    EXPECT_EQ(runs.load(), 10);
    EXPECT_TRUE(System::PreLoadCacheProbe::keys(cache).empty());
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(cache), 0u);
    for (int key = 0; key < 10; ++key)
        EXPECT_FALSE(System::PreLoadCacheProbe::isPending(cache, key));
}

TEST_F(PreLoadCacheTest, StopWorkerWakesEveryWaiterAndLaterLoadsFailAtOnce)
{
    auto claim = cache.claim(9);
    auto waiter = std::async(std::launch::async, [this] { return cache.get(9, nullptr); });
    // The claim is still held here, so it is the stop that releases the waiter and not the end of
    // the producer.
    cache.stopWorker();
    EXPECT_FALSE(waitFor(waiter));
    EXPECT_FALSE(System::PreLoadCacheProbe::isPending(cache, 9));

    // Run in its own thread so that a get which waited for the stopped worker would fail by
    // time-out instead of hanging the test.
    auto late = std::async(std::launch::async, [this] { return cache.get(10, storing(10, 10, 1)); });
    EXPECT_FALSE(waitFor(late));
    EXPECT_FALSE(System::PreLoadCacheProbe::isPending(cache, 10));
}

TEST(CacheKey, HashIsFnv1aOverTheIndexXorTheNamesUtf16Units)
{
    struct Case {
        const wchar_t* name;
        int32_t index;
        uint64_t hash;
    };
    // Where wchar_t has 32 bits, the third name is a single character, and the hash has to split
    // it into its surrogate pair to give the same value as on a platform with 16-bit wchar_t.
    const Case cases[] = {
        { L"a", 1, 0x8156d32ea86e1e40ull },
        { L"", 0, 0x633564d6ac381ae0ull },
        { L"\U0001F600", -1, 0x7f6f0a844af78db7ull }, // two UTF-16 units, index sign-extended
        { L"*12", 7, 0x0838eb1cfa85ef76ull },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cache::hashCacheKey(c.name, c.index), c.hash) << c.index;
}

} // namespace
