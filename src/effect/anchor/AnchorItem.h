// One handle over the preview as the effects describe it: where it was projected from,
// its local point and what a drag or command on it edits.
#pragma once

#include <cstdint>
#include <string>

#include "effect/core/Matrix4.h"

namespace Effect {
class EffectBase;
class EffectItemNumber;
}

namespace Anchor {

struct AnchorItem {
    // Index values besides section points 0 … section count.
    static constexpr int currentFrameIndex = 100000000;
    static constexpr int clippingMarkerIndex = 200000000;

    // Flag bits set by the effects.
    static constexpr uint32_t flagAxisX = 0x4;
    static constexpr uint32_t flagAxisY = 0x8;
    static constexpr uint32_t flagAxisZ = 0x10;
    static constexpr uint32_t flagCurrent = 0x10000;
    static constexpr uint32_t flagSection = 0x80000;
    static constexpr uint32_t flagAxis = 0x100000;
    static constexpr uint32_t flagSize = 0x200000;
    static constexpr uint32_t flagInputSize = 0x400000;
    static constexpr uint32_t flagScriptPoint2D = 0x800000; // a script's point of x and y
    static constexpr uint32_t flagScriptPoint3D = 0x1000000; // a script's point of x, y and z
    static constexpr uint32_t flag3D = 0x2000000;
    static constexpr uint32_t flagSnap = 0x4000000;
    static constexpr uint32_t flagDimmed = 0x20000000;

    const Effect::EffectBase* effect = nullptr;
    int index = 0;
    uint32_t flags = 0;
    Effect::Matrix4 matrix; // local point × matrix = clip space
    Effect::Matrix4 parentMatrix; // the matrix with group and camera parents, where the effect stores one
    Effect::Float4 point; // the local point as built
    Effect::Float4 current; // the local point now (a drag replaces it)
    float factor = 1; // axis handles: scale of the drag along the axis
    // Size handles: the corner diagonally opposite the edge, the vector from the frame's
    // centre to the object's position, the size value × 0.01 and the context's position offset.
    Effect::Float4 fixedCorner;
    Effect::Float4 centreVector;
    float size = 1;
    Effect::Float4 positionOffset;
    Effect::EffectItemNumber* sizeItem = nullptr; // the item a size handle edits
    // Script points: what their values live in ("track" or a table parameter's key) and
    // how many numbers that list holds for all its points together.
    std::string scriptName;
    int scriptValueCount = 0;
    // The camera anchor: what the camera looked at when the anchor was made, in world
    // units, and the eye around the target as polar angle, azimuth (radians) and distance.
    struct Camera {
        Effect::Float4 targetOffset; // the control's 目標X, 目標Y, 目標Z
        Effect::Float4 target; // the point looked at
        float polar = 0;
        float azimuth = 0;
        float distance = 0;
        bool bound = false; // the target follows the camera
        bool freeView = false; // the drag moves the scene's own camera
    } camera;
};

} // namespace Anchor
