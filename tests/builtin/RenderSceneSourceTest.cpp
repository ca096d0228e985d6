// Scenes taken as pictures and masks through the scene source the render service installs:
// the walk that asks renders the scene on its own thread, a scene inside itself gives no
// picture, and workers of a pool asking for the same frame never wait for each other.
#include "render/RenderSceneSource.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <tuple>
#include <vector>

#include "builtin/common/MediaFileAccess.h"
#include "builtin/deformation/ImageComposite.h"
#include "builtin/transition/MaskFilter.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "media/AudioBlockBuffer.h"
#include "render/AudioRenderFixture.h"
#include "render/CacheService.h"
#include "render/ImageObjects.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderHarness.h"
#include "render/RenderWorkerPool.h"

namespace RenderTest {
namespace {

constexpr int side = 16;

// What the render service installs: the media items reading through the caches, and the
// scenes rendered by the walk that asks.
class InstalledScenes {
public:
    InstalledScenes(RenderHarness& h, Render::RenderAudioWorker* audio = nullptr)
        : caches_(h.caches())
    {
        Effect::MediaFileAccess::install(caches_);
        caches_.sources.setSceneSource(std::make_shared<Render::RenderSceneSource>(h.edit(), audio));
    }
    ~InstalledScenes()
    {
        caches_.sources.setSceneSource(nullptr);
        Effect::MediaFileAccess::remove();
    }
    InstalledScenes(const InstalledScenes&) = delete;
    InstalledScenes& operator=(const InstalledScenes&) = delete;

private:
    Cache::CacheService& caches_;
};

class RenderSceneSourceTest : public RenderGpuTest {
protected:
    // Scene id of side × side (created when missing); the change runs on it in an update section.
    void onScene(int id, const std::function<void(Edit::Scene&)>& change)
    {
        Edit::EditService& edit = harness_->edit();
        Edit::UpdateSection section(edit);
        auto scene = edit.project.getOrCreateScene(id);
        scene->width = side;
        scene->height = side;
        change(*scene);
        scene->updateLayer();
    }
    // An opaque side × side picture of one colour on layer 0 of the scene for frames 0 to
    // end; with picture > 0 an image composite over it draws that scene in front.
    void fill(int id, const char* name, QColor colour, int picture = -1, int end = 10)
    {
        const std::wstring file = harness_->solidImage(name, side, side, colour.red(), colour.green(), colour.blue());
        onScene(id, [&](Edit::Scene& s) {
            auto object = addImageObject(s, 0, 0, end, file);
            if (picture <= 0)
                return;
            auto composite = std::make_shared<Effect::ImageComposite>();
            composite->composite.value = 0; // 前方から合成: the scene's picture in front
            composite->picture.setScene(picture);
            Edit::EffectManager::resizeItemValues(*composite, object->sectionCount());
            object->effects.push_back(composite);
        });
    }
};

const Rgba red { 1, 0, 0, 1 }, green { 0, 1, 0, 1 }, blue { 0, 0, 1, 1 };

TEST_F(RenderSceneSourceTest, AnImageCompositeShowsTheSceneItNamesAndAScenePicturedInsideItselfShowsNothing)
{
    struct Case {
        const char* name;
        // Scene id → (its colour, the scene its composite names or -1).
        std::vector<std::tuple<int, Rgba, int>> scenes;
        int rendered;
        Rgba expected;
    };
    const Case cases[] = {
        // Scene 0's red object takes scene 1's green picture in front.
        { "another-scene", { { 0, red, 1 }, { 1, green, -1 } }, 0, green },
        // Scene 1 names itself: no picture, its own green stays.
        { "itself", { { 1, green, 1 } }, 1, green },
        // Taken from scene 0, scene 1 still cannot show itself inside itself.
        { "itself-inside-another", { { 0, red, 1 }, { 1, green, 1 } }, 0, green },
        // 1 shows 2, which would show 1: inside 1, scene 2 shows its own blue, so 1 is blue…
        { "through-another", { { 0, red, 1 }, { 1, green, 2 }, { 2, blue, 1 } }, 0, blue },
        // …and rendered from 2, scene 1 inside it cannot show 2 again: green.
        { "through-another-from-the-other", { { 1, green, 2 }, { 2, blue, 1 } }, 2, green },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& h = harness(side, side);
        auto installed = std::make_unique<InstalledScenes>(h);
        // Every scene exists before a composite names it.
        for (const auto& entry : c.scenes)
            onScene(std::get<0>(entry), [](Edit::Scene&) {});
        for (const auto& [id, colour, picture] : c.scenes)
            fill(id, ("scene" + std::to_string(id)).c_str(), QColor::fromRgbF(colour.r, colour.g, colour.b, colour.a),
                picture);
        const Frame frame = h.render(3, Render::RenderTaskType::other, c.rendered);
        EXPECT_TRUE(
            TestSupport::imageMatches(c.name, frame, TestSupport::uniform(c.expected), RenderHarness::frameTolerance));
        installed.reset(); // before the caches it is installed in
        harness_.reset();
    }
}

TEST_F(RenderSceneSourceTest, AMaskTakesTheBrightnessOfTheSceneItNames)
{
    auto& h = blackHarness(side, side);
    const InstalledScenes installed(h);
    // Scene 1: white on its left half, black on its right.
    const std::wstring white = h.solidImage("white", side / 2, side, 255, 255, 255);
    onScene(1, [&](Edit::Scene& s) {
        s.background = { 0, 0, 0, 1 };
        auto object = addImageObject(s, 0, 0, 10, white);
        RenderHarness::set(RenderHarness::outputOf(*object).x, -side / 4.0);
    });
    fill(0, "red", QColor(255, 0, 0));
    onScene(0, [&](Edit::Scene& s) {
        auto object = s.getLayerSlot(0).findObjectAtFrame(0);
        auto mask = std::make_shared<Effect::MaskFilter>();
        mask->source.setScene(1);
        mask->size.setValue(side, 0);
        Edit::EffectManager::resizeItemValues(*mask, object->sectionCount());
        object->effects.push_back(mask);
    });
    const Frame frame = h.render(0);
    // Red kept on the left, cleared to the black background on the right; the columns
    // at the border may mix.
    EXPECT_TRUE(TestSupport::imageMatches(
        "scene-mask", frame,
        [](uint32_t x, uint32_t) {
            if (x + 1 == side / 2 || x == side / 2)
                return TestSupport::anything;
            return x < side / 2 ? red : Rgba { 0, 0, 0, 1 };
        },
        RenderHarness::frameTolerance));
}

TEST_F(RenderSceneSourceTest, PoolWorkersAskingForTheSameSceneFrameEachGetIt)
{
    auto& h = harness(side, side);
    const InstalledScenes installed(h);
    // Scene 1 is one frame long, so every frame of scene 0 shows that same frame, which
    // several workers ask for at once: each reads only what it rendered itself or found
    // cached, never waiting for another.
    fill(1, "green", QColor(0, 255, 0), -1, 0);
    fill(0, "red", QColor(255, 0, 0), 1);
    Render::RenderWorkerPool pool(h.worker(), h.worker().settings(), 3);
    const auto frames = RenderHarness::renderThrough(pool, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
    ASSERT_EQ(frames.size(), 11u);
    for (const Frame& frame : frames)
        EXPECT_TRUE(TestSupport::imageMatches("pool-frame-" + std::to_string(frame.frame), frame,
            TestSupport::uniform(green), RenderHarness::frameTolerance));
}

using RenderSceneSourceAudioTest = AudioRenderFixture;

TEST_F(RenderSceneSourceAudioTest, ASceneBlockIsWalkedForTheWalkThatAsksAndASceneInsideItselfGivesNothing)
{
    useWholeFrameRate();
    std::shared_ptr<SignalInput> scene1Input;
    {
        Edit::UpdateSection section(*edit);
        auto s1 = edit->project.getOrCreateScene(1);
        s1->videoRate = 30;
        s1->videoScale = 1;
        s1->audioRate = 48000;
        auto object = addSignalUnlocked(*s1, 0, 0, 60);
        scene1Input = std::dynamic_pointer_cast<SignalInput>(object->effects.at(0));
        s1->updateLayer();
    }
    auto source = std::make_shared<Render::RenderSceneSource>(*edit, worker.get());
    const auto info = source->findScene(1);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->videoRate, 30);
    EXPECT_EQ(info->audioRate, 48000);
    EXPECT_EQ(info->lastFrame, 60);
    EXPECT_FALSE(source->findScene(7));
    EXPECT_FALSE(source->findScene(int64_t { 1 } << 40));

    // Outside a walk nothing renders: the answer is nothing, at once.
    bool answered = false;
    std::shared_ptr<Media::AudioBlockBuffer> outside;
    source->createSceneAudioBlock(1, 0, [&](auto block) {
        answered = true;
        outside = block;
    });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(outside);

    // Scene 1 asking for its own sound inside its own walk gets nothing, every time.
    std::vector<bool> selfAnswers;
    scene1Input->onPreInput = [&](Render::AudioSection&) {
        bool got = true;
        source->createSceneAudioBlock(1, 0, [&](auto block) { got = block != nullptr; });
        selfAnswers.push_back(got);
    };
    // Scene 0's object asks for scene 1's first second; the block is there when the call returns.
    std::shared_ptr<Media::AudioBlockBuffer> asked;
    bool readyOnReturn = false;
    auto asker = addSignal(0, 0, 10);
    std::dynamic_pointer_cast<SignalInput>(asker->effects.at(0))->onPreInput = [&](Render::AudioSection&) {
        if (asked)
            return;
        source->createSceneAudioBlock(1, 0, [&](auto block) { asked = block; });
        readyOnReturn = asked != nullptr;
    };
    render(0);
    EXPECT_TRUE(readyOnReturn);
    ASSERT_TRUE(asked);
    EXPECT_EQ(selfAnswers, std::vector<bool>(30, false)); // one per frame of the second

    // The same second walked directly.
    scene1Input->onPreInput = nullptr;
    auto expected = std::make_shared<std::promise<std::shared_ptr<Media::AudioBlockBuffer>>>();
    {
        Edit::ReadSection read(*edit);
        worker->createSceneAudioBlock(*edit->findScene(1), 0, [expected](auto block) { expected->set_value(block); });
    }
    auto direct = expected->get_future().get();
    ASSERT_TRUE(direct);
    ASSERT_EQ(asked->samples(), direct->samples());
    EXPECT_EQ(std::vector<float>(asked->left(), asked->left() + asked->samples()),
        std::vector<float>(direct->left(), direct->left() + direct->samples()));
    EXPECT_NE(asked->left()[100], 0.0f);
}

} // namespace
} // namespace RenderTest
