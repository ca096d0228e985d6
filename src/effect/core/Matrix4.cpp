// Row-vector matrix arithmetic and the builders of the render pipeline's matrices.
#include "effect/core/Matrix4.h"

#include <cmath>

namespace Effect {

namespace {
// The result has w = 0, which marks a direction: transform() multiplies the translation row by w,
// so a direction is turned but not moved.
Float4 cross3(const Float4& a, const Float4& b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0 };
}
float dot3(const Float4& a, const Float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Float4 normalise3(const Float4& a)
{
    const float length = std::sqrt(dot3(a, a));
    // A zero vector comes back as zero, where the division would have filled it with NaN.
    return length > 0 ? Float4 { a.x / length, a.y / length, a.z / length, 0 } : Float4 {};
}
// A turn about the third axis, taking axis `from` towards axis `to` (row vectors).
Matrix4 planeRotation(float degrees, int from, int to)
{
    const float radians = degrees * Matrix4::degreeToRadian;
    const float c = std::cos(radians), s = std::sin(radians);
    Matrix4 r = Matrix4::identity();
    // Row i is the image of axis i. With 90 degrees from 0 to 1, c is 0 and s is 1, so row 0
    // becomes (0, 1, 0, 0) and the point (1, 0, 0) lands on (0, 1, 0).
    r.m[from][from] = c;
    r.m[from][to] = s;
    r.m[to][from] = -s;
    r.m[to][to] = c;
    return r;
}
} // namespace

Matrix4 Matrix4::identity()
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1;
    return r;
}

Matrix4 Matrix4::translation(float x, float y, float z)
{
    return { { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { x, y, z, 1 } } };
}

Matrix4 Matrix4::scaling(float x, float y, float z)
{
    return { { { x, 0, 0, 0 }, { 0, y, 0, 0 }, { 0, 0, z, 0 }, { 0, 0, 0, 1 } } };
}

Matrix4 Matrix4::rotationX(float degrees) { return planeRotation(degrees, 1, 2); }

// The pair runs from z to x, not x to z, to keep the cycle x to y, y to z, z to x. Swapping the
// two would reverse the sense of the angle.
Matrix4 Matrix4::rotationY(float degrees) { return planeRotation(degrees, 2, 0); }

Matrix4 Matrix4::rotationZ(float degrees) { return planeRotation(degrees, 0, 1); }

// The axes fill the columns, so a transformed point holds its dot products with them, measured
// from the eye by the last row. up must be neither zero nor parallel to direction, or no side axis
// can be formed. r1 needs no normalising, being the cross product of two perpendicular unit
// vectors.
Matrix4 Matrix4::lookTo(const Float4& eye, const Float4& direction, const Float4& up)
{
    const Float4 r2 = normalise3(direction);
    const Float4 r0 = normalise3(cross3(up, r2));
    const Float4 r1 = cross3(r2, r0);
    Matrix4 r = identity();
    const Float4 axes[3] = { r0, r1, r2 };
    for (int c = 0; c < 3; ++c) {
        r.m[0][c] = axes[c].x;
        r.m[1][c] = axes[c].y;
        r.m[2][c] = axes[c].z;
        r.m[3][c] = -dot3(axes[c], eye);
    }
    return r;
}

Matrix4 Matrix4::screen(float vx, float vy, float width, float height)
{
    // Starts as all zeros, not as the identity: m[3][3] has to stay 0 so that clip w is the
    // distance alone.
    Matrix4 projection;
    projection.m[0][0] = 2048 / width;
    projection.m[1][1] = -2048 / height;
    projection.m[2][3] = 1;
    projection.m[3][2] = 51.2f;
    // A point at z = 0 has distance 1024. Its clip x is (x - vx) * 2048 / width plus 1024 * 2 * vx
    // / width, so vx cancels, and after division by w it is 2 * x / width: x = width / 2 reaches
    // the right edge at 1. At z = 1024 the distance is 2048 and the offset from the vanishing
    // point is halved.
    return translation(-vx, -vy, 1024) * projection * translation(2 * vx / width, -2 * vy / height, 0);
}

Matrix4 Matrix4::operator*(const Matrix4& other) const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[i][k] * other.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

Matrix4 Matrix4::transposed() const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = m[j][i];
    return r;
}

Matrix4 Matrix4::inverse() const
{
    // Gauss-Jordan elimination with partial pivoting, in double precision.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
                pivot = row;
        // The limit is absolute, so a tiny but regular matrix also counts as singular: a uniform
        // scaling by 1e-13 gives the identity.
        if (std::fabs(a[pivot][col]) < 1e-12)
            return identity();
        if (pivot != col)
            for (int j = 0; j < 8; ++j)
                std::swap(a[pivot][j], a[col][j]);
        const double scale = 1.0 / a[col][col];
        for (int j = 0; j < 8; ++j)
            a[col][j] *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == col || a[row][col] == 0)
                continue;
            // Kept in a variable because the loop clears a[row][col] itself, and the columns after
            // it still need the old value.
            const double factor = a[row][col];
            for (int j = 0; j < 8; ++j)
                a[row][j] -= factor * a[col][j];
        }
    }
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = static_cast<float>(a[i][j + 4]);
    return r;
}

// The result is not divided by w; after a screen() matrix the caller has to do that to get a
// position.
Float4 Matrix4::transform(const Float4& p) const
{
    const float in[4] = { p.x, p.y, p.z, p.w };
    float out[4];
    for (int j = 0; j < 4; ++j)
        out[j] = in[0] * m[0][j] + in[1] * m[1][j] + in[2] * m[2][j] + in[3] * m[3][j];
    return { out[0], out[1], out[2], out[3] };
}

} // namespace Effect
