// Gains of the audio outputs and the mix into the scene's block.
#include "effect/output/OutputAudioEffect.h"

#include "effect/context/AudioContext.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

OutputAudioEffect::OutputAudioEffect(EffectItemList& items)
    : audioLabel(items, L"音声")
    , volume(items, L"音量", 100, 0, 1000, 0.01)
    , balance(items, L"左右", 0, -100, 100, 0.01)
{
    audioLabel.noSave = 1;
}

void OutputAudioEffect::mixOutputAudio(
    const AudioContext& context, Media::AudioBuffer& mix, const Media::AudioBuffer& audio)
{
    // Works on copies, so the group and extra factors apply to this mix only and the context keeps
    // its own gains.
    float left = context.leftGain, right = context.rightGain;
    if (context.inGroup) {
        left *= context.groupLeftGain;
        right *= context.groupRightGain;
    }
    if (context.hasExtraGain) {
        left *= context.extraLeftGain;
        right *= context.extraRightGain;
    }
    mix.mixAdd(audio, left, right);
}

// Multiplies into the gains already in the context, so a second call compounds with the first
// instead of replacing it.
void OutputAudioEffect::applyVolume(
    AudioContext& context, const EffectItemNumber& volume, const EffectItemNumber& balance)
{
    const float v = static_cast<float>(volume.getValue(context) / 100);
    context.leftGain *= v;
    context.rightGain *= v;
    const float b = static_cast<float>(balance.getValue(context) / 100);
    // Only one side is lowered, the other keeps its level: from gains of 1, volume 50 and balance
    // 40 give left 0.5 * 0.6 = 0.3 and right 0.5.
    if (b > 0)
        context.leftGain *= 1 - b;
    else if (b < 0)
        context.rightGain *= 1 + b;
}

void OutputAudioEffect::outputWithVolume(
    RenderContext& section, Media::AudioBuffer& mix, const Media::AudioBuffer* audio) const
{
    // Without a block the context's gains stay unchanged too.
    if (!audio)
        return;
    auto& context = AudioContext::of(section);
    // Must precede the mix, which reads the gains this call changes.
    applyVolume(context, volume, balance);
    mixOutputAudio(context, mix, *audio);
}

} // namespace Effect
