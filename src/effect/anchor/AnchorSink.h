// What the anchor-bearing effects need of the preview's anchor list: the builders they
// append handles with, the snap points and the cursor conversion. The preview pane's
// list implements it; effects never draw or hit-test anchors themselves.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "effect/anchor/AnchorItem.h"

namespace Anchor {

class AnchorSink {
public:
    // A point on screen (normalised units −1 … 1) with the object whose anchor made it.
    struct SnapPoint {
        const void* object = nullptr;
        float x = 0;
        float y = 0;
    };
    // Which builder a point anchor goes through.
    enum class PointKind {
        object, // point of a non-filter effect
        filter, // point of a filter or script anchor
        point3D, // three-dimensional point (axis points with flags 0x6000000)
        coloured, // point with the style colour given by name
        small, // small trajectory point
    };

    virtual ~AnchorSink() = default;

    // Each builder returns the appended item, or null when the point lies behind the
    // near plane and no anchor is made.
    virtual AnchorItem* addPoint(PointKind kind, const Effect::EffectBase& effect, int index,
        const Effect::Float4& point, const Effect::Matrix4& matrix, uint32_t flags, const char* styleColour = nullptr)
        = 0;
    // A handle from a to b (axis handles).
    virtual AnchorItem* addLine(const Effect::EffectBase& effect, int index, const Effect::Float4& a,
        const Effect::Float4& b, const Effect::Matrix4& matrix, uint32_t flags)
        = 0;
    // A quadrilateral (size frame), clipped at the near plane.
    virtual AnchorItem* addQuad(const Effect::EffectBase& effect, int index, const Effect::Float4 corners[4],
        const Effect::Matrix4& matrix, uint32_t flags)
        = 0;
    // The four corner handles of a size frame: the width × height rectangle around the
    // image origin, its corners (−w/2, −h/2), (w/2, −h/2), (w/2, h/2), (−w/2, h/2) taken
    // through frame into the parent space and through parent to clip space. The records
    // come in that order, null for a corner that got no handle; each holds parent as its
    // matrices, its corner in the parent space as its point and the opposite corner as its
    // fixed corner, and the effect adds the rest of what the handle's drag needs.
    virtual std::array<AnchorItem*, 4> addSizeFrame(const Effect::EffectBase& effect, int index, float width,
        float height, const Effect::Matrix4& frame, const Effect::Matrix4& parent, uint32_t flags)
        = 0;
    // The trajectory: clip-space points, cut where they lie behind the near plane.
    virtual void addPolyline(const Effect::EffectBase& effect, const std::vector<Effect::Float4>& clipPoints) = 0;
    // The clipping-object marker (value 3 or 4), or the camera's view marker (0 free
    // view, 1 the control's own camera, 2 its own camera but not editable).
    virtual AnchorItem* addMarker(const Effect::EffectBase& effect, int index, int value) = 0;
    // The camera anchor a drag anywhere on the preview (right button) moves: no shape of
    // its own; the effect fills the returned record. None where the list has no camera.
    virtual AnchorItem* addCamera(const Effect::EffectBase&, int, uint32_t) { return nullptr; }

    // The new local point on the anchor's plane under the cursor (pixels).
    virtual Effect::Float4 cursorToLocal(const AnchorItem& anchor, float cursorX, float cursorY) const = 0;
    virtual const std::vector<SnapPoint>& snapPoints() const = 0;
    // The screen points of one held anchor (its own snap sources).
    virtual std::vector<SnapPoint> screenPointsOf(const AnchorItem& anchor) const = 0;
    // The viewport in pixels.
    virtual float viewportWidth() const = 0;
    virtual float viewportHeight() const = 0;
};

} // namespace Anchor
