// The process-wide choice list of installed font families, built once, on the first use
// after the fonts are known.
#pragma once

#include <cstdint>

#include "effect/item/EffectItemSelect.h"

namespace Effect {

class FontSelectList {
public:
    // The list: the font manager's families, each at its position (0, 1, 2 ...) in name
    // order; empty while the font manager is not there.
    static EffectItemSelect::SharedList& get();
    // Position of the font manager's default family (the style setting "DefaultFamily"),
    // or 0 when it is not installed.
    static int32_t defaultIndex();
};

} // namespace Effect
