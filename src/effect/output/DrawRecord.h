// The view record: where and how one object is drawn at one frame, carried from filter
// to filter to the output stage.
#pragma once

#include <cstdint>
#include <memory>

#include "effect/core/Matrix4.h"

namespace Platform::Gpu {
class Sampler;
}
namespace Media {
class RenderBuffer;
}
namespace Edit {
class Object;
}

namespace Effect {

struct CameraView;

struct DrawRecord {
    float x = 0, y = 0, z = 0; // position in pixels, y down the screen
    float rx = 0, ry = 0, rz = 0; // rotation about X, Y and Z in degrees
    float sx = 1, sy = 1, sz = 1; // scale factors, 1 = 100 %
    float cx = 0, cy = 0, cz = 0; // the image point placed at the position, about which it turns and scales
    float alpha = 1; // opacity 0 … 1
    float shine = 0.7f; // surface shine of lit drawing
    int32_t blend = 0; // blend mode 0 … 23, 0 normal
    int32_t value = 0; // further value of the render pipeline
    std::shared_ptr<Platform::Gpu::Sampler> sampler; // none: the draw path's default
    bool cull = false; // back faces culled
    int32_t billboard = 0; // billboard mode under a camera, 0 none
    Media::RenderBuffer* target = nullptr; // the frame the record draws for (not owned)
    std::shared_ptr<Edit::Object> camera; // the camera control object, when drawn through a camera
    // The camera's view of this frame, set when its run starts (with camera only).
    std::shared_ptr<CameraView> cameraView;
    std::shared_ptr<Edit::Object> group; // the innermost enclosing group control object
    std::shared_ptr<const Matrix4> layerMatrix; // the layer's offset matrix, when it has one

    // T(−c) · S(s) · Rz · Ry · Rx · T(position): a vertex of the image loses the centre
    // offset, is scaled, turned about Z, Y and X, and moved to the position, so the
    // centre point lands on the position whatever the scale.
    Matrix4 objectMatrix() const;
    // S(s) · Rz · Ry · Rx: the record's orientation without centre or position.
    Matrix4 rotationScaleMatrix() const;
};

} // namespace Effect
