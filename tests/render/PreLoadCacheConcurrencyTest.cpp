// The preload cache under many threads: one load per key, failures reach every waiter,
// and mixed traffic keeps the byte accounting whole.
#include "render/PreLoadCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <stdexcept>
#include <vector>

#include "TestMediaAccess.h"
#include "render/PreLoadCacheProbe.h"

namespace {

// In the stress test the value is the key it was stored under, so a buffer handed out for the
// wrong key shows.
struct Blob {
    int value = 0;
};
using BlobCache = System::PreLoadCache<int, Blob>;
using BlobPtr = std::shared_ptr<Blob>;

constexpr int threadCount = 8;

// Waits for the futures in turn, up to 30 seconds for each one rather than for all together. get()
// empties a future, so a vector can be collected only once, and it rethrows whatever its thread
// threw.
template <typename T> std::vector<T> collect(std::vector<std::future<T>>& futures)
{
    std::vector<T> results;
    for (auto& f : futures) {
        if (f.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "a cache wait did not end";
            std::abort(); // a blocked thread cannot be joined
        }
        results.push_back(f.get());
    }
    return results;
}

// The gate opens without waiting for the threads to arrive. One that calls get late finds the
// stored blob instead of joining the load, and the count of runs is one either way.
TEST(PreLoadCacheConcurrency, ThreadsAskingForOneKeyShareOneLoad)
{
    BlobCache cache(16);
    cache.setSize(16);
    std::atomic<int> runs { 0 };
    RenderTest::Gate gate;
    std::vector<std::future<BlobPtr>> results;
    for (int i = 0; i < threadCount; ++i)
        results.push_back(std::async(std::launch::async, [&] {
            return cache.get(1, [&] {
                ++runs;
                gate.wait();
                // The loader returns nothing: it delivers by storing under the key that get was
                // asked for.
                cache.store(1, std::make_shared<Blob>(Blob { 42 }), 4);
            });
        }));
    gate.open();
    const auto buffers = collect(results);
    EXPECT_EQ(runs.load(), 1);
    for (const auto& buffer : buffers) {
        ASSERT_TRUE(buffer);
        // Compares pointers, so equal copies from separate loads would fail.
        EXPECT_EQ(buffer, buffers.front());
    }
}

// The loader's exception has to end inside get as an empty pointer; if it escaped, collect would
// rethrow it here. A thread arriving after the failure may run the loader again, which is why runs
// are not counted.
TEST(PreLoadCacheConcurrency, AFailingLoadReachesEveryWaiter)
{
    BlobCache cache(16);
    cache.setSize(16);
    RenderTest::Gate gate;
    std::vector<std::future<BlobPtr>> results;
    for (int i = 0; i < threadCount; ++i)
        results.push_back(std::async(std::launch::async, [&] {
            return cache.get(1, [&] {
                gate.wait();
                throw std::runtime_error("cannot decode");
            });
        }));
    gate.open();
    for (const auto& buffer : collect(results))
        EXPECT_FALSE(buffer);
    EXPECT_FALSE(System::PreLoadCacheProbe::isPending(cache, 1));
    EXPECT_FALSE(System::PreLoadCacheProbe::isCached(cache, 1));
}

TEST(PreLoadCacheConcurrency, ADroppedOutsideProducerReachesEveryWaiter)
{
    BlobCache cache(16);
    cache.setSize(16);
    // Claimed before any thread starts, so the key already has a producer when they ask. With a
    // null loader they have no load of their own to fall back on.
    auto claim = cache.claim(3);
    std::vector<std::future<BlobPtr>> results;
    for (int i = 0; i < threadCount; ++i)
        results.push_back(std::async(std::launch::async, [&] { return cache.get(3, nullptr); }));
    claim.producer.reset();
    for (const auto& buffer : collect(results))
        EXPECT_FALSE(buffer);
    EXPECT_FALSE(System::PreLoadCacheProbe::isPending(cache, 3));
}

TEST(PreLoadCacheStress, MixedTrafficKeepsTheAccountingWhole)
{
    BlobCache cache(16);
    cache.setSize(1); // 1 MB: about ten entries of 100 KB, so eviction runs all the time
    // 1048576 / 102400 is 10.24, so ten entries fit while 40 keys compete. One size for all lets
    // the total be checked as entries times size.
    constexpr uint64_t entrySize = 100 * 1024;
    std::vector<std::future<int>> workers;
    for (int t = 0; t < threadCount; ++t)
        workers.push_back(std::async(std::launch::async, [&cache, t] {
            // Seeded by thread index: each thread repeats its keys and choices from run to run,
            // though the interleaving varies.
            std::mt19937 random { unsigned(t) };
            int failures = 0;
            for (int i = 0; i < 400; ++i) {
                const int key = int(random() % 40);
                auto loader = [&cache, key] {
                    // Keys 0, 13, 26 and 39 fail to load.
                    if (key % 13 == 0)
                        throw std::runtime_error("unreadable");
                    cache.store(key, std::make_shared<Blob>(Blob { key }), entrySize);
                };
                switch (random() % 8) {
                case 0:
                    cache.preload(key, loader);
                    break;
                case 1:
                    cache.clearIf([key](int k) { return k == key; });
                    break;
                case 2: {
                    auto claim = cache.claim(key);
                    // The producer is empty when this thread did not get the claim. For an even
                    // key it is dropped unused at the end of the case, so abandoned claims join
                    // the mix.
                    if (claim.producer && key % 2)
                        claim.producer->store(std::make_shared<Blob>(Blob { key }), entrySize);
                    break;
                }
                default: {
                    auto buffer = cache.get(key, loader);
                    // An empty buffer is no failure, since loads throw and claims are dropped;
                    // only another key's value counts.
                    if (buffer && buffer->value != key)
                        ++failures;
                }
                }
            }
            return failures;
        }));
    for (int failures : collect(workers))
        EXPECT_EQ(failures, 0);
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(cache), System::PreLoadCacheProbe::keys(cache).size() * entrySize);
    EXPECT_LE(System::PreLoadCacheProbe::totalBytes(cache), System::PreLoadCacheProbe::budgetBytes(cache));
    cache.clear();
    // One store after the clear must give exactly one entry's bytes; anything left in the total by
    // the clear would show.
    cache.store(1, std::make_shared<Blob>(Blob { 1 }), entrySize);
    EXPECT_EQ(System::PreLoadCacheProbe::totalBytes(cache), entrySize);
    for (int key = 0; key < 40; ++key)
        EXPECT_FALSE(System::PreLoadCacheProbe::isPending(cache, key)) << key;
}

} // namespace
