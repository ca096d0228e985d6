// One entry of the list of items an effect preset stores: item name and whether to save it.
#pragma once

#include <cstdint>
#include <string>

namespace Effect {

struct PresetTarget {
    std::wstring name;
    uint8_t save = 0;
};

} // namespace Effect
