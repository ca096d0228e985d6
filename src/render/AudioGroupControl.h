// Render::AudioGroupControl: what the audio walk needs of a group audio control effect:
// the parent group's layer it records there, and the gains the control computes for the
// layers it covers. Implemented by the control effect.
#pragma once

#include <cstdint>

namespace Render {

class AudioGroupControl {
public:
    virtual ~AudioGroupControl() = default;

    // Written by the walking thread; -1 when the group has no enclosing audio group.
    int32_t parentLayer = -1;
    // Written by the control's audio step and read by later steps of the same object
    // worker, in posting order.
    float leftGain = 1.0f;
    float rightGain = 1.0f;
};

} // namespace Render
