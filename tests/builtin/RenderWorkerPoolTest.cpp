// Frames of a scene of real built-in effects rendered on several render workers at once,
// in any order, against the same frames rendered one after the other on one worker.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "builtin/TextRenderFixture.h"
#include "builtin/blur/BokashiFilter.h"
#include "builtin/input/FigureInput.h"
#include "builtin/input/TextObjectInput.h"
#include "catalogue/InputSources.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "foundation/Singleton.h"
#include "media/FigureList.h"
#include "media/FontManager.h"
#include "media/PathData.h"
#include "render/RenderHarness.h"
#include "render/RenderWorkerPool.h"

namespace {

using RenderTest::RenderHarness;

// Channel values that differ between two frames of the same size (every pixel compared).
size_t differingValues(const RenderTest::Frame& a, const RenderTest::Frame& b)
{
    size_t differing = 0;
    for (size_t p = 0; p < std::min(a.pixels.size(), b.pixels.size()); ++p)
        for (size_t c = 0; c < 4; ++c)
            differing += a.pixels[p][c] != b.pixels[p][c];
    return differing;
}

// A filter that passes the picture on and notes the thread that drew it; it may say that
// its result depends on the order frames render in.
class ThreadNotingFilter : public Effect::EffectBase {
public:
    explicit ThreadNotingFilter(bool inOrder)
        : EffectBase(L"スレッド記録", typeFilter, mediaVideo)
        , inOrder_(inOrder)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<ThreadNotingFilter>(inOrder_); }
    bool dependsOnRenderOrder() const override { return inOrder_; }
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        Effect::RenderContext&, std::unique_ptr<Media::ResourceBuffer> image) override
    {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        return image;
    }
    std::mutex mutex;
    std::set<std::thread::id> threads;

private:
    bool inOrder_;
};

class RenderWorkerPoolTest : public BuiltinTest::TextRenderFixture {
protected:
    static constexpr int width = 240, height = 90, frames = 12;

    void SetUp() override
    {
        BuiltinTest::TextRenderFixture::SetUp();
        if (!IsSkipped())
            Effect::InputSources::setFigures({ &Effect::InputSources::figureNames(), &figures_ });
    }
    void TearDown() override
    {
        Effect::InputSources::setFigures({});
        BuiltinTest::TextRenderFixture::TearDown();
    }

    // Layers whose pictures change from frame to frame: a picture scaled and see-through,
    // a figure under a box blur, a text that appears a character at a time, and a blur
    // over everything below it for part of the time.
    RenderHarness& buildScene()
    {
        auto& h = harness(width, height);
        h.change([](Edit::Scene& scene) { scene.background = { 0.1f, 0.2f, 0.4f, 1.0f }; });
        auto picture = h.addImage(0, 0, 8, h.solidImage("orange", 40, 30, 255, 128, 0, 200));
        RenderHarness::set(RenderHarness::outputOf(*picture).zoom, 150);
        RenderHarness::set(RenderHarness::outputOf(*picture).x, -30.5);
        h.change([&](Edit::Scene& s) {
            auto figure = s.addObject(1, 2, frames - 1);
            auto input = std::make_shared<Effect::FigureInput>();
            RenderHarness::set(input->size, 50);
            auto blur = std::make_shared<Effect::BokashiFilter>();
            blur->createCommonResource();
            RenderHarness::set(blur->range, 4);
            figure->effects = { input, blur, std::make_shared<Effect::VideoOutput>() };
            auto text = s.addObject(2, 0, frames - 1);
            auto words = std::make_shared<Effect::TextObjectInput>();
            words->text.text = L"WorkersDrawFrames";
            RenderHarness::set(words->size, 16);
            RenderHarness::set(words->displaySpeed, 30); // a character a frame
            text->effects = { words, std::make_shared<Effect::VideoOutput>() };
            for (const auto& object : { figure, text })
                for (auto& effect : object->effects)
                    Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
        });
        auto overAll = std::make_shared<Effect::BokashiFilter>();
        overAll->createCommonResource();
        RenderHarness::set(overAll->range, 2);
        h.addFilterObject(3, 5, 9, { overAll });
        return h;
    }

    std::vector<Resource::PathData> paths_ = Resource::PathData::createBuiltinPaths();
    Resource::FigureList figures_ { paths_ };
};

TEST_F(RenderWorkerPoolTest, FramesOutOfOrderOnSeveralWorkersMatchOneWorkerInOrder)
{
    auto& h = buildScene();
    std::vector<int> inOrder(frames);
    for (int f = 0; f < frames; ++f)
        inOrder[static_cast<size_t>(f)] = f;
    Render::RenderWorkerPool one(h.worker());
    const auto reference = RenderHarness::renderThrough(one, inOrder);
    ASSERT_EQ(reference.size(), size_t(frames));
    // Neighbouring frames differ, so a frame handed over in another's place would show.
    for (int f = 1; f < frames; ++f)
        ASSERT_NE(differingValues(reference[size_t(f)], reference[size_t(f - 1)]), 0u) << "frame " << f;

    const std::vector<int> scrambled { 7, 2, 11, 0, 5, 9, 1, 10, 3, 8, 6, 4, 7, 7, 0 };
    for (const int workers : { 2, 4 }) {
        SCOPED_TRACE(workers);
        Render::RenderWorkerPool several(h.worker(), h.worker().settings(), workers);
        ASSERT_EQ(several.workerCount(), workers);
        const auto handed = RenderHarness::renderThrough(several, scrambled);
        ASSERT_EQ(handed.size(), scrambled.size());
        for (size_t i = 0; i < scrambled.size(); ++i) {
            const auto& frame = handed[i];
            const auto& expected = reference[size_t(scrambled[i])];
            ASSERT_EQ(frame.frame, scrambled[i]) << "hand-over " << i;
            ASSERT_EQ(frame.width, expected.width);
            ASSERT_EQ(frame.height, expected.height);
            ASSERT_EQ(frame.pixels.size(), expected.pixels.size());
            EXPECT_EQ(differingValues(frame, expected), 0u) << "frame " << frame.frame;
        }
    }
}

// A project using an effect that depends on render order renders on one worker only.
TEST_F(RenderWorkerPoolTest, OrderDependentEffectKeepsTheFramesOnOneWorker)
{
    auto& h = harness(32, 18);
    h.addImage(0, 0, 30, h.solidImage("red", 8, 8, 255, 0, 0));
    struct Case {
        bool inOrder;
        size_t threads;
    };
    for (const Case c : { Case { false, 4 }, Case { true, 1 } }) {
        SCOPED_TRACE(c.inOrder);
        auto filter = std::make_shared<ThreadNotingFilter>(c.inOrder);
        auto object = h.addFilterObject(1 + static_cast<int>(c.inOrder), 0, 30, { filter });
        EXPECT_EQ(Render::RenderWorkerPool::projectRendersInOrder(h.edit()), c.inOrder);
        Render::RenderWorkerPool pool(h.worker(), h.worker().settings(), 4);
        std::vector<int> order(16);
        for (int f = 0; f < 16; ++f)
            order[static_cast<size_t>(f)] = f;
        EXPECT_EQ(RenderHarness::renderThrough(pool, order).size(), order.size());
        EXPECT_EQ(filter->threads.size(), c.threads);
        h.change([&](Edit::Scene&) { filter->disable = 1; });
    }
}

} // namespace
