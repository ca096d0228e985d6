// The record an effect receives through onEvent: an event code, and for item changes the item.
#pragma once

#include <cstdint>

namespace Effect {

class EffectItem;

struct EffectEvent {
    static constexpr int32_t itemChanged = 1; // an item with notifyChange set was changed by the user
    static constexpr int32_t fileGiven = 2; // a file was given to the object
    static constexpr int32_t objectSplit = 3; // the object was split in two
    static constexpr int32_t startMoved = 4; // the timeline moved the object's start
    static constexpr int32_t endMoved = 5; // the timeline moved the object's end
    static constexpr int32_t commandButton = 100; // a control's command button was pressed

    int32_t code = 0;
    EffectItem* item = nullptr; // the changed item of code 1, else null

    // Senders of codes 2 to 5 derive their own records with the data they carry.
    virtual ~EffectEvent() = default;
};

} // namespace Effect
