// The video part of the render context: the view record the chain builds, the target,
// the flags the output stage and the anchors read, and the view matrices. The render
// pipeline's section derives from it and replaces the matrices with the group and
// camera compositions; the plain versions here are those of an object drawn on its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effect/context/RenderContext.h"
#include "effect/output/DrawRecord.h"
#include "media/RenderBuffer.h"

namespace Media {
class VertexList;
}
namespace Anchor {
class AnchorSink;
}

namespace Effect {

class EffectBase;

struct VideoContext : RenderContext {
    virtual ~VideoContext() = default;

    // Video operations of effects receive the render context they were given as this.
    static VideoContext& of(RenderContext& context) { return static_cast<VideoContext&>(context); }

    double time = 0; // the frame as a time (may be fractional)
    DrawRecord drawRecord; // built up by the chain's filters
    Media::RenderBuffer* target = nullptr; // where the object is drawn
    int sceneWidth = 0; // the scene's frame size, for views without a target
    int sceneHeight = 0;
    std::shared_ptr<Media::VertexList> vertexList; // custom geometry; none: the frame quad of the image
    Anchor::AnchorSink* anchorList = nullptr; // none: no anchors are collected
    // The object's effects (top effect first); none outside an edit object.
    const std::vector<std::shared_ptr<EffectBase>>* objectEffects = nullptr;
    // The object's own identity as the anchor list's snap points name it.
    const void* objectId = nullptr;
    // Offset added to anchor positions (a position placed by an enclosing effect).
    float positionOffsetX = 0, positionOffsetY = 0, positionOffsetZ = 0;
    int settingSection = 0; // the point index the setting pane shows

    uint8_t copyPixels = 0; // the image may be copied pixel for pixel
    uint8_t drawnByEffect = 0; // an effect drew the object itself
    // The object has no image whose size its anchors could take (controls, models,
    // particles, text on a path): they show as points, never as a size frame.
    uint8_t sizeless = 0;
    uint8_t divided = 0; // an effect divided the object into pieces
    uint8_t positionPlaced = 0; // the record's position already holds the output's position
    uint8_t positionResolved = 0; // the position already includes the output's offsets
    uint8_t transformApplied = 0; // the image was drawn with its transform into a frame-sized buffer
    uint8_t keepSize = 0; // filters keep the image size
    uint8_t showClippingMarker = 0;
    uint8_t clippingView = 0; // the render service shows clipping objects
    uint8_t clippingObject = 0;
    uint8_t focusObject = 0; // the object is the scene's focus object
    uint8_t settingObject = 0; // the object is the one shown in the setting pane
    uint8_t layerLocked = 0;
    uint8_t cameraParent = 0; // the object is drawn under a camera control
    uint8_t insideGroup = 0; // the object lies inside a group control
    uint8_t group3D = 0; // the innermost group control is three-dimensional
    // The preview's display switches for camera controls, as the walk found them.
    uint8_t cameraFreeView = 0; // edit the scene's own camera instead of the control's
    uint8_t cameraGrid = 0; // draw the ground grid of the camera guides

    // The current object's view as its output effect computes it.
    virtual DrawRecord getOutputView();
    // The world matrix: the record's object matrix, followed by the group matrices.
    virtual Matrix4 getObjectMatrix(const DrawRecord& view) const;
    // The view matrix: the camera's view-projection, the group's projection, or the screen
    // matrix of the target with the view's own position as vanishing point (the layer
    // matrix after the last two).
    virtual Matrix4 getObjectMatrixWithCamera(const DrawRecord& view) const;
    // The matrix of the object's parent space (paths, anchors).
    virtual Matrix4 getObjectMatrixWithParents(const DrawRecord& view) const;
    // A shadow-casting light's view-projection for the view; the identity without a camera.
    virtual Matrix4 getObjectMatrixForOutput(
        const DrawRecord& view, const Media::RenderBuffer::LightSource& light) const;
    // The camera's eye position (billboards); false outside a camera.
    virtual bool getCameraEye(Float4& eye) const;
    // The innermost group control's origin and the matrix that projects it (the group's
    // matrix, and the inverse of its parent's where it has one); false outside a group.
    virtual bool getGroupOrigin(Float4& origin, Matrix4& matrix) const;
    // Hands the focus object's local position (its view position) to the enclosing camera
    // control, which the pipeline carries through the innermost group's matrix first.
    virtual void setCameraFocusPosition(const Float4& position);
    // Sets frame, time and the time fields for another time of the current object.
    virtual void updateObjectTime(double newTime);

    // The output effect of the current object, which the plain getOutputView asks.
    EffectBase* outputEffect = nullptr;
};

} // namespace Effect
