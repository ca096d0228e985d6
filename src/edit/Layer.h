// The settings of one layer: picture offset, sound level, visibility, name and lock.
#pragma once

#include <cstdint>
#include <string>

namespace Edit {

struct Layer {
    int32_t x = 0; // picture offset in scene pixels, to the right
    int32_t y = 0; // downward
    float volume = 100.0f;
    float balance = 0.0f;
    uint8_t hide = 0;
    std::wstring name;
    uint8_t lock = 0; // objects on a locked layer cannot be selected
    int32_t layerIndex = -1; // the slot this record belongs to; -1 when detached

    // Default layers are left out of files.
    bool isDefault() const
    {
        return hide == 0 && lock == 0 && x == 0 && y == 0 && name.empty() && volume == 100.0f && balance == 0.0f;
    }
};

} // namespace Edit
