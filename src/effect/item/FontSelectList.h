// The process-wide choice list of installed font families, built once on first use.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "effect/item/EffectItemSelect.h"

namespace Effect {

class FontSelectList {
public:
    // Where the families come from: the font manager's families sorted by name, and the
    // style setting "DefaultFamily". Installed at start-up, before the first effect is built.
    struct Source {
        std::function<std::vector<std::wstring>()> familiesByName;
        std::function<std::wstring()> defaultFamily;
    };
    static void setSource(Source source);

    // The list: each family at its position (0, 1, 2 ...) in name order.
    static EffectItemSelect::SharedList& get();
    // Position of the default family, or 0 when it is not installed.
    static int32_t defaultIndex();
};

} // namespace Effect
