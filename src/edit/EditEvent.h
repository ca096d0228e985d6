// The edit event the commands send to an object's input effect: a file given, a split
// piece made, a track chosen for a separated audio copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "effect/core/EffectEvent.h"

namespace Effect {
class EffectBase;
}

namespace Edit {

class Object;
class UpdateSection;

struct EditEvent : Effect::EffectEvent {
    // The separated audio copy of a movie with several audio tracks plays track `number`.
    static constexpr int32_t audioTrack = 6;

    UpdateSection* section = nullptr; // the open section; the effect may set its flags
    Object* object = nullptr; // the object holding the effect
    std::shared_ptr<Effect::EffectBase> effect;
    const Object* source = nullptr; // objectSplit: the object the piece was cut from
    int32_t number = 0; // startMoved, endMoved: the previous frame; audioTrack: the track
    std::wstring fileName; // fileGiven
};

} // namespace Edit
