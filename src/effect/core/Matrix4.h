// A 4 × 4 float matrix for row vectors (p' = p · M; A · B applies A first), left-handed,
// with the builders the object, screen and light matrices are made of.
#pragma once

namespace Effect {

// A point or direction with four components.
struct Float4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
};

struct Matrix4 {
    // Item angles are degrees; this is the factor the whole program converts them with.
    static constexpr float degreeToRadian = 0.017453292f;

    float m[4][4] {};

    static Matrix4 identity();
    static Matrix4 translation(float x, float y, float z);
    static Matrix4 scaling(float x, float y, float z);
    static Matrix4 rotationX(float degrees);
    static Matrix4 rotationY(float degrees);
    static Matrix4 rotationZ(float degrees);
    // The left-handed view matrix of an eye looking along direction with up as its up.
    static Matrix4 lookTo(const Float4& eye, const Float4& direction, const Float4& up);
    // The perspective of a frame of width × height seen from 1024 units in front of the
    // vanishing point (vx, vy): clip w is the distance, clip z is 51.2, and at
    // distance 1024 one unit is one pixel with y growing down the screen.
    static Matrix4 screen(float vx, float vy, float width, float height);

    Matrix4 operator*(const Matrix4& other) const;
    Matrix4 transposed() const;
    // The inverse; a singular matrix gives the identity (nothing sensible maps back).
    Matrix4 inverse() const;
    // p · M for the row vector p.
    Float4 transform(const Float4& p) const;
};

} // namespace Effect
