// Source-over blending of premultiplied half-float RGBA rows with the processor's own
// half-float conversions: QPainter converts each half to float and back one at a time,
// which made compositing cached glyph pictures most of the cost of drawing a title.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform::Paint {

class HalfFloatBlend {
public:
    // Whether the processor converts half floats (else blend does nothing: use QPainter).
    static bool available();
    // target = source + target × (1 − source alpha), pixel by pixel, in float and rounded
    // to the nearest half as QPainter rounds, so the pixels are the same as its.
    static void blend(uint16_t* target, const uint16_t* source, size_t pixels);
};

} // namespace Platform::Paint
