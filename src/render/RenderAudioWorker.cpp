// Render::RenderAudioWorker.
#include "render/RenderAudioWorker.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "edit/EditService.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/ReadSection.h"
#include "edit/Scene.h"
#include "effect/core/ControlEffectNames.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemLayerRange.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "media/AudioBlockBuffer.h"
#include "media/Volume.h"
#include "render/AudioGroupControl.h"
#include "render/RenderSection.h"

namespace Render {

using Effect::EffectBase;

namespace {

constexpr int objectWorkerBound = 10;
// Per thread, so a walk counts just for the thread it runs on, whichever worker started it. The
// audio walk raises it while it runs, and walkingOnThisThread reads it.
thread_local int audioWalks = 0;
// Takes the place of a layer range of 0, which means no limit: a control on layer 3 then reaches
// layer 1000003.
constexpr int32_t wholeRange = 1000000;

int32_t layerReach(EffectBase& control)
{
    const int32_t n = control.getLayerRange().value;
    return n == 0 ? wholeRange : n;
}

// Last layer the control governs. On layer 3, a range of 2 gives 5, a range of 0 gives 1000003,
// and an object without a layer range gives 3, its own layer.
int32_t timeControlEnd(const Edit::Object& object, EffectBase& top)
{
    return object.hasLayerRange ? object.layer + layerReach(top) : object.layer;
}

// Removes the walk's key when the walk ends, by exception as well.
class KeyHold {
public:
    KeyHold(WalkRecursionKeys& keys, int32_t key)
        : keys_(keys)
        , key_(key)
        , held_(keys.enter(key))
    {
    }
    // A hold that was refused must not leave the key, because the key belongs to the walk that
    // entered it first.
    ~KeyHold()
    {
        if (held_)
            keys_.leave(key_);
    }
    // A copy would leave the same key twice.
    KeyHold(const KeyHold&) = delete;
    KeyHold& operator=(const KeyHold&) = delete;
    bool held() const { return held_; }

private:
    WalkRecursionKeys& keys_;
    int32_t key_;
    bool held_;
};

// An open audio group control and the last layer it covers. The walk keeps these as a stack with
// the innermost group at the back.
struct GroupEntry {
    std::shared_ptr<Edit::Object> object;
    int32_t lastLayer = 0;
};

} // namespace

RenderAudioWorker::RenderAudioWorker(Edit::EditService& edit, std::function<void()> clearSceneEntries)
    : edit_(edit)
    , clearSceneEntries_(std::move(clearSceneEntries))
{
    objectWorker_.semaphore().setMax(objectWorkerBound);
}

RenderAudioWorker::~RenderAudioWorker()
{
    // The walking thread stops first, because its tasks post to the object worker and flush it.
    walking_.stop();
    objectWorker_.stop();
}

void RenderAudioWorker::postObjectTask(Worker::WorkerThread::Task task) { objectWorker_.post(0, std::move(task)); }

void RenderAudioWorker::requestRenderingAudio(
    RenderTaskType type, int32_t sceneId, int32_t frame, FrameCallback callback)
{
    const int key = static_cast<int>(type);
    // The cancel uses the request's own key, so queued requests of other types stay.
    if (type == RenderTaskType::mainPreview)
        walking_.cancel(key);
    walking_.post(key,
        [this, type, sceneId, frame, callback = std::move(callback)] { runRequest(type, sceneId, frame, callback); });
}

void RenderAudioWorker::runRequest(RenderTaskType type, int32_t sceneId, int32_t frame, const FrameCallback& callback)
{
    Media::AudioBuffer samples;
    {
        // The current scene changes only under the exclusive lock, so it is compared
        // with the request's scene under the read section.
        Edit::ReadSection read(edit_);
        if ((type == RenderTaskType::scenePreview || type == RenderTaskType::scenePlay) && clearSceneEntries_
            && (!read.scene() || read.scene()->id != sceneId))
            clearSceneEntries_();
        const std::shared_ptr<Edit::Scene> scene = edit_.findScene(sceneId);
        // Thrown inside the posted task, so the callback is not run for an unknown scene.
        if (!scene)
            throw System::Exception("Render::RenderAudioWorker::requestRenderingAudio", "invalid scene index");
        keys_.clear();
        // Declared after the read section and after samples, so it is destroyed before either,
        // also on an exception. The posted tasks write into samples and work on the scene's
        // objects, so they must be done before the lock goes.
        struct FlushAtExit {
            Worker::WorkerThread& worker;
            ~FlushAtExit() { worker.flush(); }
        } flushAtExit { objectWorker_ };
        renderSceneAudio(*scene, frame, samples);
    }
    // Runs with the edit lock released and the samples complete, since the flush came at the end
    // of the block above.
    callback(frame, samples);
}

std::shared_ptr<Edit::Scene> RenderAudioWorker::findScene(int32_t id) const { return edit_.findScene(id); }

bool RenderAudioWorker::walkingOnThisThread() { return audioWalks > 0; }

// Walks the layers from 0 upwards and posts the work on each object. On return the target may
// still be unfinished: it is complete once the object worker has run the posted tasks, so the
// target must outlive them and the caller must flush or post its own reading task.
void RenderAudioWorker::renderSceneAudio(Edit::Scene& scene, int32_t frame, Media::AudioBuffer& target)
{
    struct WalkCount {
        WalkCount() { ++audioWalks; }
        ~WalkCount() { --audioWalks; }
        WalkCount(const WalkCount&) = delete;
        WalkCount& operator=(const WalkCount&) = delete;
    } walkCount;
    AudioSection section(scene, frame, &target);
    section.worker = this;
    const int32_t count = section.sample.count;
    // Posted ahead of the object tasks so that they mix into silence of the right length. It also
    // comes before the key check, so a refused walk still yields silent samples, not old ones.
    postObjectTask([&target, count] {
        target.resize(std::max(count, 0), 2);
        target.clear();
    });
    // Audio walks are never nested, so the scene id alone is the key.
    KeyHold key(keys_, scene.id);
    if (!key.held())
        return;

    std::vector<GroupEntry> groups;
    int32_t timeControlLastLayer = 0;
    for (int32_t layer = 0; layer <= scene.lastLayer; ++layer) {
        // Checked before the object is looked up, because the lookup uses the section's frame. A
        // time control on layer 2 with range 3 ends after layer 5, so layer 6 is searched at the
        // requested frame again.
        if (section.timeControl && timeControlLastLayer != 0 && timeControlLastLayer < layer) {
            section.timeControl.reset();
            timeControlLastLayer = 0;
            section.resetToRequestedFrame();
        }
        auto object = RenderSection::findObject(scene, layer, section.frame, RenderSection::mediaAudio);
        if (!object)
            continue;
        section.layerGains.reset();
        section.layerIndex = layer;
        // With group A reaching layer 6 and an inner group B reaching layer 3, layer 4 pops B and
        // A becomes the current group again.
        while (!groups.empty() && groups.back().lastLayer < layer)
            groups.pop_back();
        section.audioGroup = groups.empty() ? nullptr : groups.back().object;

        EffectBase* top = RenderSection::topEffect(*object);
        if (top->type == EffectBase::typeControl) {
            if (RenderSection::isNamed(top, Effect::audioGroupControlName)) {
                // The section still holds the enclosing group here. Its layer is handed over
                // before the control's pre-input step runs; -1 means there is none.
                if (auto* control = dynamic_cast<AudioGroupControl*>(top))
                    control->parentLayer = section.audioGroup ? section.audioGroup->layer : -1;
                controlAudioObject(section, object);
                // Set after the control was posted, so the copy that went with it refers to the
                // enclosing group and not to itself.
                section.audioGroup = object;
                groups.push_back({ object, object->layer + layerReach(*top) });
            } else if (RenderSection::isNamed(top, Effect::timeControlName)) {
                // A second time control starts from the requested frame, so its change is not
                // added to that of the first.
                if (section.timeControl)
                    section.resetToRequestedFrame();
                section.setCurrentObject(object);
                // The control rewrites frame, time and samples for the layers it governs.
                top->preInputAudio(section);
                section.timeControl = object;
                timeControlLastLayer = timeControlEnd(*object, *top);
            } else {
                controlAudioObject(section, object);
            }
            continue;
        }
        const EffectBase* output = RenderSection::outputEffectOf(*object);
        if (top->type != EffectBase::typeInput || !output
            || !(output->mediaType == EffectBase::mediaAudio || output->mediaType == EffectBase::mediaVideoAudio))
            continue; // audio filter objects join the chain of the object before them
        const Edit::Layer* settings = scene.getLayerSlot(layer).layer.get();
        if (settings)
            section.layerGains = AudioSection::layerGainsFor(settings->volume, settings->balance);
        drawAudioObject(section, object);
    }
}

// The pre-input step runs here on the walking thread, the rendering later on the object worker. It
// gets a copy of the section because the walk goes on to change this one for the next layers.
void RenderAudioWorker::drawAudioObject(AudioSection& section, const std::shared_ptr<Edit::Object>& object)
{
    section.setCurrentObject(object);
    section.buildEffectChain();
    section.addGroupAudioControls();
    section.preInputAudio();
    auto copy = std::make_shared<AudioSection>(section);
    postObjectTask([copy] { copy->renderAudioObject(); });
    section.chain.reset();
}

void RenderAudioWorker::controlAudioObject(AudioSection& section, const std::shared_ptr<Edit::Object>& object)
{
    section.setCurrentObject(object);
    RenderSection::topEffect(*object)->preInputAudio(section);
    auto copy = std::make_shared<AudioSection>(section);
    postObjectTask([copy] { copy->controlAudio(); });
    section.chain.reset();
}

// Joins frames into one block of rate samples, which is one second. The block starts silent, so
// whatever lies past the scene's last frame stays silent. If a walk throws, the callback is not
// posted.
void RenderAudioWorker::createSceneAudioBlock(Edit::Scene& scene, int64_t blockIndex, BlockCallback callback)
{
    const AudioFrameTiming timing(scene);
    const int32_t rate = timing.audioRate();
    auto block = std::make_shared<Media::AudioBlockBuffer>();
    block->resize(rate, 2);
    block->clear();
    // One buffer serves every frame: the object worker runs a frame's clear, mixing and copy in
    // order before the next frame's clear.
    auto frameSamples = std::make_shared<Media::AudioBuffer>();

    const int64_t blockStart = blockIndex * rate;
    int64_t f = timing.blockFirstFrame(blockIndex);
    int64_t filled = 0;
    while (filled < rate) {
        if (f > scene.lastFrame)
            break;
        try {
            renderSceneAudio(scene, static_cast<int32_t>(f), *frameSamples);
        } catch (...) {
            postObjectTask([frameSamples] {}); // keeps the samples until the posted tasks ran
            throw;
        }
        // Samples of the frame that lie before the point reached. At rate 1000, block 1 starts at
        // 1000; a first frame starting at 900 with 300 samples gives offset 100 and fills 200. The
        // next frame starts at 1200, so its offset is 1000 - 1200 + 200 = 0.
        const int64_t offset = blockStart - timing.start(f) + filled;
        const int32_t count = timing.count(f);
        if (count < offset) {
            System::Log::error(
                "Render::RenderAudioWorker::createSceneAudioBlock", "invalid rendering sample position.");
            break;
        }
        postObjectTask([block, frameSamples, filled, offset, count] {
            // Checked inside the task, since the buffer gets its size on the object worker. On a
            // mismatch this stretch of the block stays silent.
            if (frameSamples->samples() != count) {
                System::Log::error(
                    "Render::RenderAudioWorker::createSceneAudioBlock::copy", "invalid rendering sample num.");
                return;
            }
            // The last frame may run over the end: with 900 of 1000 filled and 300 samples at
            // hand, 100 are copied.
            const int64_t n = std::min<int64_t>(count - offset, block->samples() - filled);
            if (n <= 0)
                return;
            std::memcpy(block->left() + filled, frameSamples->left() + offset, static_cast<size_t>(n) * sizeof(float));
            std::memcpy(
                block->right() + filled, frameSamples->right() + offset, static_cast<size_t>(n) * sizeof(float));
        });
        filled += count - offset;
        ++f;
    }
    // Posted last, so the callback sees the block after all copies.
    postObjectTask([block, callback = std::move(callback)] { callback(block); });
}

AudioSampleRecord RenderAudioWorker::getSamplePosition(const RenderSection& section)
{
    const AudioFrameTiming timing(*section.scene);
    const int64_t start = timing.start(section.frame);
    // Without a current object the offset from the object's start comes out as 0. A frame starting
    // at sample 4800 in an object starting at 1600 gives 3200.
    const int64_t objectStart = section.currentObject ? timing.start(section.currentObject->start) : start;
    return { start - objectStart, timing.audioRate(), start, timing.count(section.frame) };
}

std::shared_ptr<RenderAudioWorker::RenderingBuffer> RenderAudioWorker::requestSceneAudioBuffer(
    Edit::Scene& scene, int32_t frame)
{
    auto buffer = std::make_shared<RenderingBuffer>();
    Edit::Scene* target = &scene;
    // The task shares ownership of the buffer but holds the scene by plain pointer, so the scene
    // must stay in place until the event is set.
    walking_.post(static_cast<int>(RenderTaskType::other), [this, buffer, target, frame] {
        // Set however the walk ends, so a waiting walker is never left hanging.
        struct SetAtExit {
            RenderingBuffer& buffer;
            Worker::WorkerThread& worker;
            ~SetAtExit()
            {
                // The flush comes before the event, so a waiter that wakes finds the samples
                // complete.
                worker.flush();
                buffer.set();
            }
        } setAtExit { *buffer, objectWorker_ };
        keys_.clear();
        renderSceneAudio(*target, frame, *buffer);
    });
    return buffer;
}

} // namespace Render
