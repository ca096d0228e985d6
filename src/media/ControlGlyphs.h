// The vector glyphs drawn on icon buttons (player bars, scene list, media explorer,
// title headers, scroll bars), in fractions of the button's rectangle.
#pragma once

#include "media/RenderTarget.h"

namespace Media {

class ControlGlyphs {
public:
    enum Glyph {
        fastBackward,
        fastForward,
        toStart,
        toEnd,
        play,
        stop,
        previousFrame,
        nextFrame,
        pause,
        plus,
        minus,
        folder,
        arrowRight,
        arrowUp,
        arrowLeft,
        grid,
        close,
        triangleUp,
        triangleLeft,
        count
    };
    static const RenderTarget::Shape& get(Glyph glyph);
};

} // namespace Media
