// Products in double precision, so that the folded steps round once, to the shader's floats.
#include "builtin/color/ColorMatrix.h"

#include <cstddef>

namespace Effect {

const ColorMatrix::Matrix& ColorMatrix::rgbToYcc()
{
    // The Y weights add up to 1 and each chroma row to 0, so a grey has no chroma and a turn or
    // scale of the chroma leaves it grey.
    static constexpr Matrix m { { { 0.299, 0.587, 0.114 }, { -0.169, -0.331, 0.5 }, { 0.5, -0.419, -0.081 } } };
    return m;
}

const ColorMatrix::Matrix& ColorMatrix::yccToRgb()
{
    // Rounded coefficients: pure red sent through both matrices comes back with G 0.000136 and B
    // -0.000468, so even an identity step in between shifts colours slightly.
    static constexpr Matrix m { { { 1, 0, 1.402 }, { 1, -0.344, -0.714 }, { 1, 1.772, 0 } } };
    return m;
}

// Vectors are columns, so the product applies b first, then a; swapping the arguments changes the
// result.
ColorMatrix::Matrix ColorMatrix::multiply(const Matrix& a, const Matrix& b)
{
    Matrix m {};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k)
                m[i][j] += a[i][k] * b[k][j];
    return m;
}

ColorMatrix::Vector ColorMatrix::apply(const Matrix& m, const Vector& v)
{
    Vector r {};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t k = 0; k < 3; ++k)
            r[i] += m[i][k] * v[k];
    return r;
}

ColorMatrix::Matrix ColorMatrix::scaled(const Matrix& m, double k)
{
    Matrix r = m;
    for (auto& row : r)
        for (double& v : row)
            v *= k;
    return r;
}

ColorMatrix::Matrix ColorMatrix::minus(const Matrix& a, const Matrix& b)
{
    Matrix r = a;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            r[i][j] -= b[i][j];
    return r;
}

ColorMatrix::Matrix ColorMatrix::throughYcc(const Matrix& inYcc)
{
    // Read from the right: RGB to Y, Cb, Cr, then the step, then back to RGB.
    return multiply(yccToRgb(), multiply(inYcc, rgbToYcc()));
}

ColorMatrix::Block ColorMatrix::block(const Matrix& m, const Vector& offset, bool keepClear, bool clampToRange)
{
    Block b {};
    // The rows are separate members with a flag or padding after each, so they are reached through
    // pointers, not as one run of nine floats.
    float* const rows[3] = { b.row0, b.row1, b.row2 };
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j)
            rows[i][j] = static_cast<float>(m[i][j]);
        b.offset[i] = static_cast<float>(offset[i]);
    }
    b.keepClear = keepClear ? 1 : 0;
    b.clampToRange = clampToRange ? 1 : 0;
    return b;
}

} // namespace Effect
