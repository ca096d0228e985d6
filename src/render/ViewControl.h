// Render::ViewControl: what a group or camera control effect gives the view matrices of
// the objects it encloses. The control effects implement it; the render section finds it
// on the control object's top effect.
#pragma once

#include "effect/core/Matrix4.h"

namespace Render {

class ViewControl {
public:
    virtual ~ViewControl() = default;

    // Group: the world matrix Gw that follows every enclosed object's own matrix.
    // Camera: unused (the identity).
    virtual Effect::Matrix4 worldMatrix() const = 0;
    // Group: the view matrix Gv of the enclosed objects. Camera: the view-projection C
    // from world coordinates to clip space.
    virtual Effect::Matrix4 viewMatrix() const = 0;
    // Camera: the reference point the lights are placed around.
    virtual Effect::Float4 referencePoint() const { return {}; }
    // Camera: the eye position in world coordinates (billboards); false for a group.
    virtual bool eye(Effect::Float4&) const { return false; }
    // Group: its origin; false for a camera.
    virtual bool origin(Effect::Float4&) const { return false; }
    // Camera: the view position of the scene's focus object, in world coordinates.
    virtual void setFocusPosition(const Effect::Float4&) { }
};

} // namespace Render
