// A project in memory with an audio render worker: objects of the stand-in signal input
// with the movie output, rendered frame by frame and checked sample by sample.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/ReadSection.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/output/MovieOutput.h"
#include "media/AudioBlockBuffer.h"
#include "render/AudioFrameTiming.h"
#include "render/RenderAudioWorker.h"
#include "render/TestAudioEffects.h"

namespace RenderTest {

// The two channels of one rendered frame, copied so that a test can read them after the delivery
// callback has returned.
struct Samples {
    std::vector<float> left;
    std::vector<float> right;
};

class AudioRenderFixture : public ::testing::Test {
public:
    // Bounds each wait for a delivery, so a request that is not answered fails its test instead of
    // hanging the run.
    static constexpr std::chrono::seconds timeout { 60 };

    void SetUp() override
    {
        edit = std::make_unique<Edit::EditService>(nullptr, nullptr, nullptr);
        {
            Edit::UpdateSection section(*edit);
            auto root = edit->project.getOrCreateScene(0);
            // 30000 / 1001 frames per second at 48000 Hz is 1601.6 samples per frame, so by
            // default frame lengths vary between 1601 and 1602 and rounding errors show up.
            root->videoRate = 30000;
            root->videoScale = 1001;
            root->audioRate = 48000;
            edit->setCurrentScene(0);
        }
        // The worker gets a callback that only counts its calls, which lets a test check how often
        // scene entries were to be cleared. It captures this, so the worker must not outlive the
        // fixture.
        worker = std::make_unique<Render::RenderAudioWorker>(*edit, [this] { ++sceneEntryClears; });
    }
    // The worker goes first, while the edit service it refers to and the counter its callback
    // increments still exist.
    void TearDown() override { worker.reset(); }

    // Dereferences without a check: scene 0 exists because SetUp created it.
    Edit::Scene& scene() { return *edit->findScene(0); }

    // Applies an edit to scene 0 inside an update section and refreshes the layers before the
    // section ends, so objects added by the edit are in place for the next render. A caller that
    // already holds a section uses addSignalUnlocked instead.
    void change(const std::function<void(Edit::Scene&)>& apply)
    {
        Edit::UpdateSection section(*edit);
        apply(scene());
        scene().updateLayer();
    }
    // Whole video frames of 1 / 30 s rather than the NTSC rate, so a frame's samples are
    // a whole 1600.
    void useWholeFrameRate()
    {
        change([](Edit::Scene& s) {
            s.videoRate = 30;
            s.videoScale = 1;
        });
    }

    static void addEffect(Edit::Object& object, std::shared_ptr<Effect::EffectBase> effect)
    {
        // The item values are sized to the object's sections before the effect joins it. This also
        // has to precede the push, which moves the pointer away.
        Edit::EffectManager::resizeItemValues(*effect, object.sectionCount());
        object.effects.push_back(std::move(effect));
    }

    // A signal input with the movie output at volume and balance.
    std::shared_ptr<Edit::Object> addSignal(int layer, int start, int end, double volume = 100, double balance = 0)
    {
        std::shared_ptr<Edit::Object> object;
        change([&](Edit::Scene& s) { object = addSignalUnlocked(s, layer, start, end, volume, balance); });
        return object;
    }
    // The same inside an update section the caller holds.
    static std::shared_ptr<Edit::Object> addSignalUnlocked(
        Edit::Scene& s, int layer, int start, int end, double volume = 100, double balance = 0)
    {
        auto object = s.addObject(layer, start, end);
        addEffect(*object, std::make_shared<SignalInput>());
        // A second pointer to the output is kept because volume and balance are set only after
        // addEffect has resized the item values.
        auto output = std::make_shared<Effect::MovieOutput>();
        addEffect(*object, output);
        output->volume.setValue(volume, 0);
        output->balance.setValue(balance, 0);
        return object;
    }

    // Adds an object flagged as having a layer range, with top as its only effect. The effect is
    // moved into the object, which the edit can do because change runs it once.
    std::shared_ptr<Edit::Object> addControl(int layer, int start, int end, std::shared_ptr<Effect::EffectBase> top)
    {
        std::shared_ptr<Edit::Object> object;
        change([&](Edit::Scene& s) {
            object = s.addObject(layer, start, end);
            object->hasLayerRange = 1;
            addEffect(*object, std::move(top));
        });
        return object;
    }

    // Adds an object that holds just this effect, with neither a signal input nor a movie output,
    // and without the layer range flag that addControl sets.
    std::shared_ptr<Edit::Object> addFilterObject(int layer, int start, int end, std::shared_ptr<Effect::EffectBase> f)
    {
        std::shared_ptr<Edit::Object> object;
        change([&](Edit::Scene& s) {
            object = s.addObject(layer, start, end);
            addEffect(*object, std::move(f));
        });
        return object;
    }

    // Requests one frame of scene 0 and blocks until the worker delivers it. After a timeout the
    // failure is recorded and empty channels come back, so a caller should check the sizes before
    // indexing.
    Samples render(int frame, Render::RenderTaskType type = Render::RenderTaskType::other)
    {
        // The promise is shared with the callback, so a delivery that comes after the timeout
        // still finds a live promise although this function has returned.
        auto delivered = std::make_shared<std::promise<Samples>>();
        auto future = delivered->get_future();
        worker->requestRenderingAudio(type, 0, frame, [delivered](int, Media::AudioBuffer& buffer) {
            Samples samples;
            // The buffer is only lent to the callback by reference, so its samples are copied out
            // here.
            samples.left.assign(buffer.left(), buffer.left() + buffer.samples());
            samples.right.assign(buffer.right(), buffer.right() + buffer.samples());
            delivered->set_value(std::move(samples));
        });
        if (future.wait_for(timeout) != std::future_status::ready) {
            ADD_FAILURE() << "frame " << frame << " not delivered";
            return {};
        }
        return future.get();
    }

    // Built from the scene on each call, so a test that changes the rates has to ask again
    // afterwards.
    Render::AudioFrameTiming timing() { return Render::AudioFrameTiming(scene()); }

    // One second of the scene's audio, walked on this thread under the read section.
    std::shared_ptr<Media::AudioBlockBuffer> sceneBlock(int64_t index)
    {
        auto delivered = std::make_shared<std::promise<std::shared_ptr<Media::AudioBlockBuffer>>>();
        auto future = delivered->get_future();
        {
            // The read section covers only the walk over the scene and is released before the wait
            // below, so waiting for the block does not hold up an edit.
            Edit::ReadSection read(*edit);
            worker->createSceneAudioBlock(scene(), index, [delivered](auto block) { delivered->set_value(block); });
        }
        // A timeout records a failure that does not stop the test, and the null returned has to be
        // checked by the caller.
        if (future.wait_for(timeout) != std::future_status::ready) {
            ADD_FAILURE() << "block " << index << " not delivered";
            return nullptr;
        }
        return future.get();
    }

    // Declared before the worker, which is constructed with a reference to it, so it is also
    // destroyed after it.
    std::unique_ptr<Edit::EditService> edit;
    std::unique_ptr<Render::RenderAudioWorker> worker;
    // Atomic because the worker may run the callback on a thread other than the one that reads the
    // count.
    std::atomic<int> sceneEntryClears { 0 };
};

} // namespace RenderTest
