// Lazily created drawing resources: one creation, retries after a failure, and one
// creation even when many threads ask at once.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/Exception.h"
#include "media/ComResource.h"

namespace Media {
namespace {

TEST(ComResourceTest, CreatesOnceAndKeepsTheObject)
{
    int calls = 0;
    ComResource<int> resource("Brush", [&](std::shared_ptr<int>* slot) {
        ++calls;
        *slot = std::make_shared<int>(7);
    });
    EXPECT_EQ(calls, 0) << "nothing is made before it is asked for";
    EXPECT_EQ(*resource.createResource(), 7);
    EXPECT_EQ(resource.createResource(), resource.createResource());
    EXPECT_EQ(calls, 1);
}

TEST(ComResourceTest, MissingGeneratorNamesTheResource)
{
    ComResource<int> resource("ID2D1SolidColorBrush");
    try {
        resource.createResource();
        FAIL();
    } catch (const System::Exception& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("resource generator not set."), std::string::npos);
        EXPECT_NE(text.find("Media::ComResource<struct ID2D1SolidColorBrush>::createResource"), std::string::npos);
    }
}

TEST(ComResourceTest, FailedGenerationIsRetried)
{
    int calls = 0;
    ComResource<int> resource("Brush", [&](std::shared_ptr<int>* slot) {
        if (++calls == 1)
            throw std::runtime_error("first");
        *slot = std::make_shared<int>(1);
    });
    EXPECT_THROW(resource.createResource(), std::runtime_error);
    // Nothing was kept of the failure: the next use runs the generator again.
    EXPECT_EQ(*resource.createResource(), 1);
    EXPECT_EQ(calls, 2);
}

TEST(ComResourceTest, ReleaseDropsObjectAndGenerator)
{
    ComResource<int> resource("Brush", [](std::shared_ptr<int>* slot) { *slot = std::make_shared<int>(1); });
    resource.createResource();
    resource.releaseResource();
    // A kept object would be handed out as it is; without it the missing generator shows.
    EXPECT_THROW(resource.createResource(), System::Exception);
}

TEST(ComResourceTest, ThreadsAskingAtOnceShareOneCreation)
{
    std::atomic<int> calls = 0;
    ComResource<int> resource("Brush", [&](std::shared_ptr<int>* slot) {
        ++calls;
        *slot = std::make_shared<int>(3);
    });
    constexpr int threadCount = 8;
    std::barrier start(threadCount);
    std::vector<std::shared_ptr<int>> seen(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[static_cast<size_t>(i)] = resource.createResource();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(calls, 1);
    for (const auto& object : seen)
        EXPECT_EQ(object, seen[0]);
}

} // namespace
} // namespace Media
