// A named palette colour offered by colour menus and items, with the user's label, order
// and visibility of its menu entry.
#pragma once

#include <string>

#include "effect/palette/Palette.h"
#include "foundation/MenuDefineBase.h"

namespace Effect {

class PresetColorDefine : public Menu::MenuDefineBase {
public:
    PresetColorDefine(const Palette::Color& color, int order);
    std::wstring getName() const override { return name; }

    const std::wstring name;
    float red;
    float green;
    float blue;
    float alpha;
};

} // namespace Effect
