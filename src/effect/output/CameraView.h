// What a camera control decides for one frame when its run starts: the matrix that takes
// world points to clip space and the points it was made from. It travels with the view
// records of the objects under the camera, so that frames rendered side by side never
// share it.
#pragma once

#include "effect/core/Matrix4.h"

namespace Effect {

struct CameraView {
    Matrix4 matrix; // world to clip space
    Float4 eye { 0, 0, -1024, 1 };
    Float4 target { 0, 0, 0, 1 }; // the point looked at (also where lights are placed around)
    Float4 up { 0, 1, 0, 0 };
    float focal = 1024;
    float roll = 0; // degrees
    bool freeView = false; // rendered from the scene's own camera
    // The control's own eye and target (the same as eye and target unless in free view).
    Float4 ownEye { 0, 0, -1024, 1 };
    Float4 ownTarget { 0, 0, 0, 1 };
    // Where the depth blur is sharp.
    Float4 depthFocus;
    // The scene's focus object's position under this camera (w 0: none drawn yet); written
    // by the object worker while it draws the run, read when the run ends.
    Float4 focus;
};

} // namespace Effect
