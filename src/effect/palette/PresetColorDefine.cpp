// Preset colours: the palette colour and its menu settings.
#include "effect/palette/PresetColorDefine.h"

namespace Effect {

PresetColorDefine::PresetColorDefine(const Palette::Color& color, int order)
    : MenuDefineBase("Color", color.name, order, L"", true)
    , name(color.name)
    , red(color.red)
    , green(color.green)
    , blue(color.blue)
    , alpha(color.alpha)
{
}

} // namespace Effect
