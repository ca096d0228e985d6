// One pixel of a canvas as tests compare it, read from the rows the program uploads
// (bits() and pitch()): half floats r, g, b, a of a colour canvas, bytes of a mask.
#pragma once

#include <QtCore/qfloat16.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/paint/Canvas.h"

namespace TestSupport {

// Premultiplied floats r, g, b, a; a mask gives 0, 0, 0, alpha.
inline void canvasPixel(const Platform::Paint::Canvas& canvas, uint32_t x, uint32_t y, float out[4])
{
    const uint8_t* row = canvas.bits() + size_t { y } * canvas.pitch();
    if (canvas.format() == Platform::Paint::CanvasFormat::mask) {
        out[0] = out[1] = out[2] = 0;
        out[3] = static_cast<float>(row[x]) / 255.0f;
        return;
    }
    qfloat16 halves[4];
    std::memcpy(halves, row + size_t { x } * sizeof halves, sizeof halves);
    qFloatFromFloat16(out, halves, 4);
}

} // namespace TestSupport
