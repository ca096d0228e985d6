// Render::AudioSection: the render section of an audio walk: the scene, frame and object
// being rendered, the samples of the frame, the gains of its layer and audio group, and
// the chain walks that call the effects' audio steps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "effect/context/AudioContext.h"
#include "render/AudioFrameTiming.h"

namespace Edit {
class Object;
class Scene;
} // namespace Edit
namespace Effect {
class EffectBase;
}
namespace Media {
class AudioBuffer;
struct Volume;
} // namespace Media

namespace Render {

class PreInputBuffer;
class RenderAudioWorker;

// Where a frame's samples lie: from the current object's first sample and in the scene.
struct AudioSampleRecord {
    int64_t objectOffset = 0; // first sample of the frame − first sample of the object
    int32_t rate = 0;
    int64_t first = 0; // first sample of the frame
    int32_t count = 0; // samples of the frame
};

class AudioSection : public Effect::AudioContext {
public:
    using Chain = std::vector<std::shared_ptr<Edit::Object>>;

    AudioSection(Edit::Scene& scene, int32_t frame, Media::AudioBuffer* target);

    // Makes the object current: time fields and the sample offset follow.
    void setCurrentObject(const std::shared_ptr<Edit::Object>& object);
    // Back to the frame the walk was asked for (a time control's range ended).
    void resetToRequestedFrame();
    // The frame's first sample and count after frame or time changed.
    void updateSamples();

    // The object followed by the audio filter objects above it at the frame.
    void buildEffectChain();
    // Appends the enclosing audio groups that carry filters of their own.
    void addGroupAudioControls();
    void preInputAudio();
    std::unique_ptr<Media::AudioBuffer> applyAudioFilters(std::unique_ptr<Media::AudioBuffer> block);
    void outputAudio(std::unique_ptr<Media::AudioBuffer>& block);
    // The object worker's step of one input object: input, filters, output into target.
    void renderAudioObject();
    // The object worker's step of one control object.
    void controlAudio();

    // volume 0 … (percent) and balance −100 … 100 of a layer; null at 100 and 0.
    static std::shared_ptr<Media::Volume> layerGainsFor(float volume, float balance);

    Edit::Scene* scene;
    AudioFrameTiming timing;
    std::shared_ptr<Edit::Object> currentObject;
    std::shared_ptr<Chain> chain;
    Media::AudioBuffer* target;
    std::shared_ptr<Media::Volume> layerGains;
    std::shared_ptr<Edit::Object> audioGroup;
    std::shared_ptr<Edit::Object> timeControl;
    int32_t requestedFrame;
    AudioSampleRecord sample;
    std::shared_ptr<PreInputBuffer> preInputResult;
    // The worker whose walk made the section: inputs that render nested scenes ask it.
    RenderAudioWorker* worker = nullptr;

private:
    // Calls visit on every effect of the chain in order with the section pointed at its
    // object, then points the section back at the object it started with.
    void walkChain(const std::function<void(Effect::EffectBase&)>& visit);
    // The gains of the enclosing group and of the layer, as the output step mixes with them.
    void takeOuterGains();
};

} // namespace Render
