// The matrices of a view record that depend on nothing but its own values.
#include "effect/output/DrawRecord.h"

namespace Effect {

Matrix4 DrawRecord::objectMatrix() const
{
    return Matrix4::translation(-cx, -cy, -cz) * rotationScaleMatrix() * Matrix4::translation(x, y, z);
}

Matrix4 DrawRecord::rotationScaleMatrix() const
{
    return Matrix4::scaling(sx, sy, sz) * Matrix4::rotationZ(rz) * Matrix4::rotationY(ry) * Matrix4::rotationX(rx);
}

} // namespace Effect
