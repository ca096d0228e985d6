// Stand-in audio effects of the render tests: an input whose every sample is a known
// function of its position in the object, a gain filter, and an audio group control.
#pragma once

#include <functional>
#include <memory>

#include "effect/core/ControlEffectNames.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemLayerRange.h"
#include "media/AudioBuffer.h"
#include "render/AudioGroupControl.h"
#include "render/AudioSection.h"

namespace RenderTest {

// Sample i of an object (counted from the object's first sample): distinct for every
// position, so a sample taken from a wrong place shows.
inline float testSignal(int64_t i) { return static_cast<float>(i % 997 + 1) / 1024.0f; }

// The left channel carries the signal, the right channel minus half the signal.
class SignalInput : public Effect::EffectBase {
public:
    SignalInput()
        : EffectBase(L"信号入力", typeInput, mediaAudio)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<SignalInput>(); }
    void preInputAudio(Effect::RenderContext& context) override
    {
        if (onPreInput)
            onPreInput(static_cast<Render::AudioSection&>(context));
    }
    std::unique_ptr<Media::AudioBuffer> inputAudio(Effect::RenderContext& context) override
    {
        const auto& section = static_cast<Render::AudioSection&>(context);
        auto block = std::make_unique<Media::AudioBuffer>();
        block->resize(section.sample.count, 2);
        for (int i = 0; i < section.sample.count; ++i) {
            block->left()[i] = testSignal(section.sample.objectOffset + i);
            block->right()[i] = -0.5f * testSignal(section.sample.objectOffset + i);
        }
        return block;
    }
    std::function<void(Render::AudioSection&)> onPreInput;
};

// Multiplies both channels.
class GainFilter : public Effect::EffectBase {
public:
    explicit GainFilter(float gain)
        : EffectBase(L"倍率", typeFilter, mediaAudio)
        , gain_(gain)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<GainFilter>(gain_); }
    std::unique_ptr<Media::AudioBuffer> filterAudio(
        Effect::RenderContext&, std::unique_ptr<Media::AudioBuffer> audio) override
    {
        for (int i = 0; i < audio->samples(); ++i) {
            audio->left()[i] *= gain_;
            audio->right()[i] *= gain_;
        }
        return audio;
    }

private:
    float gain_;
};

// Fixed gains, times the enclosing group's as the real control does.
class TestAudioGroup : public Effect::EffectBase, public Render::AudioGroupControl {
public:
    TestAudioGroup(int32_t range, float left, float right)
        : EffectBase(Effect::audioGroupControlName, typeControl, mediaAudio)
        , left_(left)
        , right_(right)
    {
        layerRange.value = range;
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<TestAudioGroup>(0, 1, 1); }
    Effect::EffectItemLayerRange& getLayerRange() override { return layerRange; }
    void controlAudio(Effect::RenderContext& context) override
    {
        const auto& section = static_cast<Render::AudioSection&>(context);
        leftGain = left_ * (section.inGroup ? section.groupLeftGain : 1.0f);
        rightGain = right_ * (section.inGroup ? section.groupRightGain : 1.0f);
    }

    Effect::EffectItemLayerRange layerRange { items, L"対象レイヤー数", 1, 0, 100 };

private:
    float left_;
    float right_;
};

} // namespace RenderTest
