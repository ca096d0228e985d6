// The process-wide choice list of installed font families, built once, on the first use
// after the fonts are known.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "effect/item/EffectItemSelect.h"

namespace Effect {

class FontSelectList {
public:
    // Where the families come from: the font manager's families sorted by name, and the
    // style setting "DefaultFamily". Without one, the font manager's families and default
    // family, once the font manager exists.
    struct Source {
        std::function<std::vector<std::wstring>()> familiesByName;
        std::function<std::wstring()> defaultFamily;
    };
    static void setSource(Source source);

    // The list: each family at its position (0, 1, 2 ...) in name order; empty while
    // neither a source nor the font manager is there.
    static EffectItemSelect::SharedList& get();
    // Position of the default family, or 0 when it is not installed.
    static int32_t defaultIndex();
};

} // namespace Effect
