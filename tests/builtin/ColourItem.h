// A colour item given a colour, as picking one in its row does: the bytes set and the
// colour no longer left unspecified.
#pragma once

#include <array>
#include <cstdint>

#include "effect/item/EffectItemColor.h"

namespace BuiltinTest {

inline void setColour(Effect::EffectItemColor& item, uint8_t red, uint8_t green, uint8_t blue)
{
    item.red = red;
    item.green = green;
    item.blue = blue;
    item.unspecified = 0;
}

inline void setColour(Effect::EffectItemColor& item, const std::array<uint8_t, 3>& colour)
{
    setColour(item, colour[0], colour[1], colour[2]);
}

} // namespace BuiltinTest
