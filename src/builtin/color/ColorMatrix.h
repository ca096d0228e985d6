// The colour filters whose every step is linear in the colour (Y, Cb, Cr and back, a
// turn of the chroma, scales, contrast, a pull towards a colour) fold those steps into
// one 3 × 3 matrix and an offset here, on the CPU, so that their shader does a matrix
// product per pixel rather than each step, its sines and its divisions.
#pragma once

#include <array>
#include <cstdint>

namespace Effect {

class ColorMatrix {
public:
    using Vector = std::array<double, 3>;
    using Matrix = std::array<Vector, 3>; // rows

    // The block of the ColorMatrix shader: colour' = M colour + offset × alpha on the
    // premultiplied colour, which is M (colour / alpha) + offset premultiplied again.
    struct Block {
        float row0[3];
        int32_t keepClear; // 1: pixels below 0.1 % alpha stay as they are
        float row1[3];
        int32_t clampToRange; // 1: the un-premultiplied colour and the alpha clamped to 0..1
        float row2[3];
        float unused;
        float offset[3];
        float unused2;
    };

    static constexpr Matrix identity { { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } };
    // The conversions of the shader set's BT.601 helpers (rgbToYcc, yccToRgb).
    static const Matrix& rgbToYcc();
    static const Matrix& yccToRgb();

    static Matrix multiply(const Matrix& a, const Matrix& b);
    static Vector apply(const Matrix& m, const Vector& v);
    static Matrix scaled(const Matrix& m, double k);
    static Matrix minus(const Matrix& a, const Matrix& b);

    // The step inYcc on Y, Cb, Cr as a step on R, G, B.
    static Matrix throughYcc(const Matrix& inYcc);

    static Block block(const Matrix& m, const Vector& offset, bool keepClear, bool clampToRange);
};

} // namespace Effect
