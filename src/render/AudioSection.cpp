// Render::AudioSection.
#include "render/AudioSection.h"

#include <cmath>

#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/core/ControlEffectNames.h"
#include "effect/core/EffectBase.h"
#include "media/AudioBuffer.h"
#include "media/Volume.h"
#include "render/AudioGroupControl.h"
#include "render/RenderSection.h"

namespace Render {

using Effect::EffectBase;

namespace {

// Carries one object's sound for a frame from its top effect through a chain of filters into the
// target buffer. The chain has to be built before the group controls are appended and before any
// walk, since without one filters are skipped and nothing is output. Walks move the section's
// current object along the chain and then put it back, so effects see the timing of the object
// they belong to.
bool suitsAudio(uint8_t media) { return media == EffectBase::mediaAudio || media == EffectBase::mediaVideoAudio; }

AudioGroupControl* groupControlOf(const std::shared_ptr<Edit::Object>& object)
{
    EffectBase* top = object ? RenderSection::topEffect(*object) : nullptr;
    return top ? dynamic_cast<AudioGroupControl*>(top) : nullptr;
}

} // namespace

AudioSection::AudioSection(Edit::Scene& scene, int32_t frame, Media::AudioBuffer* target)
    : scene(&scene)
    , timing(scene)
    , target(target)
    , requestedFrame(frame)
{
    this->frame = frame;
    time = frame;
    sceneRate = scene.videoRate;
    sceneScale = scene.videoScale;
    sample.rate = timing.audioRate();
    updateSamples();
}

void AudioSection::setCurrentObject(const std::shared_ptr<Edit::Object>& newObject)
{
    currentObject = newObject;
    object = newObject.get();
    if (!newObject) {
        position = {};
        return;
    }
    position = newObject->locate(time);
    // The difference of two rounded starts, not the start of the frame difference, so the offset
    // grows by exactly each frame's count. With starts 1602 and 3203, an object from frame 1 has
    // offset 1601 at frame 2.
    sample.objectOffset = timing.start(frame) - timing.start(newObject->start);
}

void AudioSection::resetToRequestedFrame()
{
    // Only frame, time and the frame's samples go back; position and objectOffset stay until
    // setCurrentObject runs again.
    frame = requestedFrame;
    time = requestedFrame;
    updateSamples();
}

void AudioSection::updateSamples()
{
    sample.first = timing.start(frame);
    sample.count = timing.count(frame);
}

void AudioSection::buildEffectChain()
{
    // A new vector, so whoever still shares the previous chain keeps it unchanged.
    chain = std::make_shared<Chain>();
    chain->push_back(currentObject);
    for (int layer = layerIndex + 1; layer <= scene->lastLayer; ++layer) {
        auto found = RenderSection::findObject(*scene, layer, frame, RenderSection::mediaAudio);
        if (!found)
            continue;
        // Empty layers are passed over, but the first object that is no filter ends the chain.
        // With filters on layers 4 and 6 and an input on 7, an object on 3 gets 4 and 6, never one
        // on 8.
        if (RenderSection::topEffect(*found)->type != EffectBase::typeFilter)
            break;
        chain->push_back(std::move(found));
    }
}

void AudioSection::addGroupAudioControls()
{
    // Climbs with a local pointer, because takeOuterGains still needs audioGroup to be the
    // innermost group.
    std::shared_ptr<Edit::Object> group = audioGroup;
    while (group && chain) {
        if (group->effects.size() > 1)
            chain->push_back(group);
        const AudioGroupControl* control = groupControlOf(group);
        const int32_t parent = control ? control->parentLayer : -1;
        // A parent must lie on a strictly lower layer, so each turn moves down and the loop ends
        // whatever parentLayer holds.
        if (parent < 0 || parent >= group->layer)
            break;
        auto found = RenderSection::findObject(*scene, parent, frame, RenderSection::mediaAudio);
        // The recorded layer may hold some other object at this frame, so its top effect's name is
        // checked.
        if (!found || !RenderSection::isNamed(RenderSection::topEffect(*found), Effect::audioGroupControlName))
            break;
        group = std::move(found);
    }
}

void AudioSection::walkChain(const std::function<void(EffectBase&)>& visit)
{
    if (!chain)
        return;
    const std::shared_ptr<Edit::Object> saved = currentObject;
    for (const auto& element : *chain) {
        if (currentObject != element)
            setCurrentObject(element);
        for (const auto& effect : element->effects)
            if (effect)
                visit(*effect);
    }
    if (currentObject != saved)
        setCurrentObject(saved);
}

void AudioSection::preInputAudio()
{
    walkChain([this](EffectBase& effect) {
        // Unlike applyAudioFilters, this also reaches input effects and does not look at the media
        // type.
        if (!effect.disable && (effect.type == EffectBase::typeInput || effect.type == EffectBase::typeFilter))
            effect.preInputAudio(*this);
    });
}

std::unique_ptr<Media::AudioBuffer> AudioSection::applyAudioFilters(std::unique_ptr<Media::AudioBuffer> block)
{
    walkChain([&](EffectBase& effect) {
        // Once a filter returns null or an empty block, the remaining filters are skipped.
        if (!block || block->samples() <= 0)
            return;
        if (!effect.disable && effect.type == EffectBase::typeFilter && suitsAudio(effect.mediaType))
            block = effect.filterAudio(*this, std::move(block));
    });
    return block;
}

void AudioSection::takeOuterGains()
{
    // Reads the group's gains as they stand now, so the group's own controlAudio must have run
    // earlier for this frame.
    const AudioGroupControl* group = groupControlOf(audioGroup);
    inGroup = group != nullptr;
    groupLeftGain = group ? group->leftGain : 1.0f;
    groupRightGain = group ? group->rightGain : 1.0f;
    hasExtraGain = layerGains != nullptr;
    extraLeftGain = layerGains ? layerGains->left : 1.0f;
    extraRightGain = layerGains ? layerGains->right : 1.0f;
}

void AudioSection::outputAudio(std::unique_ptr<Media::AudioBuffer>& block)
{
    if (!block || block->samples() <= 0 || !chain || chain->empty() || !target)
        return;
    const std::shared_ptr<Edit::Object> saved = currentObject;
    // Output belongs to the object that began the chain, not to the last filter or group in it.
    setCurrentObject(chain->front());
    if (EffectBase* output = RenderSection::outputEffectOf(*currentObject)) {
        takeOuterGains();
        output->outputAudio(*this, *target, block);
    }
    setCurrentObject(saved);
}

void AudioSection::renderAudioObject()
{
    EffectBase* top = currentObject ? RenderSection::topEffect(*currentObject) : nullptr;
    if (!top)
        return;
    auto block = top->inputAudio(*this);
    if (!block || block->samples() <= 0)
        return;
    block = applyAudioFilters(std::move(block));
    if (block && block->samples() > 0)
        outputAudio(block);
}

void AudioSection::controlAudio()
{
    EffectBase* top = currentObject ? RenderSection::topEffect(*currentObject) : nullptr;
    if (!top)
        return;
    // Filled before the call so that a control nested in another group finds the outer gains in
    // the section.
    takeOuterGains();
    top->controlAudio(*this);
}

std::shared_ptr<Media::Volume> AudioSection::layerGainsFor(float volume, float balance)
{
    if (volume == 100.0f && balance == 0.0f)
        return nullptr;
    const float v = volume * 0.01f;
    const float b = balance * 0.01f;
    auto gains = std::make_shared<Media::Volume>(Media::Volume { v, v });
    // Balance only lowers the opposite side: volume 80 and balance 25 give left 0.6 and right 0.8.
    if (b > 0)
        gains->left = (1 - b) * gains->left;
    if (b < 0)
        gains->right = (1 + b) * gains->right;
    return gains;
}

} // namespace Render
