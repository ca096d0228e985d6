// The group audio control's gains.
#include "builtin/control/GroupAudioControl.h"

#include "effect/context/AudioContext.h"
#include "effect/core/ControlEffectNames.h"

namespace Effect {

// Turns the volume and balance items into one gain per stereo side, multiplies in the enclosing
// group's gains when there are any, and leaves the result in leftGain and rightGain.
GroupAudioControl::GroupAudioControl()
    : EffectBase(audioGroupControlName, typeControl, mediaAudio, 2, L"オブジェクト制御")
{
}

std::shared_ptr<EffectBase> GroupAudioControl::createInstance() { return std::make_shared<GroupAudioControl>(); }

void GroupAudioControl::gains(double volumeValue, double balanceValue, float& left, float& right)
{
    const double v = volumeValue / 100.0;
    double l = v, r = v;
    // Balance only lowers the side it moves away from, while the other keeps the full volume:
    // volume 80 with balance 50 gives left 0.4 and right 0.8, and balance 100 silences the left.
    if (balanceValue > 0)
        l = (100.0 - balanceValue) / 100.0 * v;
    if (balanceValue < 0)
        r = (balanceValue + 100.0) / 100.0 * v;
    left = static_cast<float>(l);
    right = static_cast<float>(r);
}

void GroupAudioControl::controlAudio(RenderContext& context)
{
    const AudioContext& section = AudioContext::of(context);
    float left = 1, right = 1;
    gains(volume.getValue(context), balance.getValue(context), left, right);
    // The walk hands the enclosing group's gains in as the section's group gains.
    if (section.inGroup) {
        left *= section.groupLeftGain;
        right *= section.groupRightGain;
    }
    leftGain = left;
    rightGain = right;
}

} // namespace Effect
