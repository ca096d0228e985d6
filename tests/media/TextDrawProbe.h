// What tests read of a text's layout: its extents, without the margins its ink adds.
#pragma once

#include "media/TextDraw.h"

namespace Media {

struct TextDrawProbe {
    static float getWidth(const TextDraw& draw) { return draw.widthExtent; }
    static float getHeight(const TextDraw& draw) { return draw.heightExtent; }
};

} // namespace Media
