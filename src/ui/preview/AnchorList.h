// Preview::AnchorList: the anchors of one rendered frame. Effects append to it through the
// render pipeline's anchor interface while the frame renders; the builders project local
// points through the object's matrix and clip what lies behind the viewer. The preview
// then lays the items out in pixels and answers the effects' drag questions from it.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "render/FrameAnchors.h"
#include "ui/preview/AnchorItem.h"

namespace Edit {
class EditService;
}

namespace Preview {

// The frame's rectangle in the view's pixels.
struct FrameRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    bool operator==(const FrameRect&) const = default;
};

class AnchorList : public Render::FrameAnchors {
public:
    // Which object holds an effect; the render pipeline names only the effect.
    struct Owner {
        std::shared_ptr<Edit::Object> object;
        std::shared_ptr<Effect::EffectBase> effect;
    };
    using OwnerLookup = std::function<Owner(const Effect::EffectBase& effect)>;

    AnchorList() = default;
    explicit AnchorList(OwnerLookup lookup);
    // Looks the effects up in the edit service's current scene (walked under the render's
    // shared lock).
    static OwnerLookup currentSceneLookup(Edit::EditService& edit);
    // Sets the lookup (before the first render that fills the list).
    void setOwnerLookup(OwnerLookup lookup) { lookup_ = std::move(lookup); }

    // Whether clip point c lies in front of the viewer (w ÷ z − 1 > 0). A point with z = 0
    // has no such ratio and counts as behind, so nothing infinite reaches the items.
    static bool inFront(const Effect::Float4& c);

    // Builders of the preview's own shapes; each appends at the end.
    AnchorItem* addPoint3D(std::shared_ptr<Edit::Object> object, std::shared_ptr<Effect::EffectBase> effect, int index,
        const Effect::Float4& p, const Effect::Matrix4& m, uint32_t flags, int kind = AnchorItem::kindPoint);
    AnchorItem* addQuad3D(std::shared_ptr<Edit::Object> object, std::shared_ptr<Effect::EffectBase> effect, int index,
        const Effect::Float4 local[4], const Effect::Matrix4& m, uint32_t flags);
    AnchorItem* addLine3D(const Effect::Float4& a, const Effect::Float4& b, std::shared_ptr<Edit::Object> object,
        std::shared_ptr<Effect::EffectBase> effect, int index, const Effect::Float4& r, const Effect::Matrix4& m,
        uint32_t flags);
    // The four corner handles of a width × height frame around the origin of frame (image
    // to parent space), projected through parent; null where a corner got none.
    std::array<AnchorItem*, 4> addFrame3D(std::shared_ptr<Edit::Object> object,
        std::shared_ptr<Effect::EffectBase> effect, int index, float width, float height, const Effect::Matrix4& frame,
        const Effect::Matrix4& parent, uint32_t flags);
    AnchorItem* addEdge3D(std::shared_ptr<Edit::Object> object, std::shared_ptr<Effect::EffectBase> effect, int index,
        const Effect::Float4& corner, const Effect::Float4& before, const Effect::Float4& after, uint32_t flags);
    void addPolyline(const Edit::Object* owner, const std::vector<Effect::Float4>& clipPoints,
        const std::optional<std::array<float, 4>>& colour = std::nullopt);
    AnchorItem* addPointWithRange(const Edit::Object* owner, const Effect::Float4& c,
        const std::optional<std::array<float, 4>>& colour = std::nullopt);
    AnchorItem* addPoint12(const Edit::Object* owner, const Effect::Float4& c);
    AnchorItem* addMarkerItem(
        std::shared_ptr<Edit::Object> object, std::shared_ptr<Effect::EffectBase> effect, int index, int image);
    // A grid line of the preview (no owner).
    void addGridLine(Point2 a, Point2 b);

    std::deque<AnchorItem>& items() { return items_; }
    const std::deque<AnchorItem>& items() const { return items_; }
    bool empty() const { return items_.empty(); }
    // Exchanges the items (not the lookup or the view state) with another list.
    void swapItems(AnchorList& other) { items_.swap(other.items_); }

    // View state, set by the view when it lays the items out.
    void setFrameRect(const FrameRect& rect) { frame_ = rect; }
    std::vector<SnapPoint>& snapList() { return snaps_; }

    // The render pipeline's side.
    void clear() override;
    Anchor::AnchorItem* addPoint(PointKind kind, const Effect::EffectBase& effect, int index,
        const Effect::Float4& point, const Effect::Matrix4& matrix, uint32_t flags,
        const char* styleColour = nullptr) override;
    Anchor::AnchorItem* addLine(const Effect::EffectBase& effect, int index, const Effect::Float4& a,
        const Effect::Float4& b, const Effect::Matrix4& matrix, uint32_t flags) override;
    Anchor::AnchorItem* addQuad(const Effect::EffectBase& effect, int index, const Effect::Float4 corners[4],
        const Effect::Matrix4& matrix, uint32_t flags) override;
    std::array<Anchor::AnchorItem*, 4> addSizeFrame(const Effect::EffectBase& effect, int index, float width,
        float height, const Effect::Matrix4& frame, const Effect::Matrix4& parent, uint32_t flags) override;
    void addPolyline(const Effect::EffectBase& effect, const std::vector<Effect::Float4>& clipPoints) override;
    Anchor::AnchorItem* addMarker(const Effect::EffectBase& effect, int index, int value) override;
    Anchor::AnchorItem* addCamera(const Effect::EffectBase& effect, int index, uint32_t flags) override;
    Effect::Float4 cursorToLocal(const Anchor::AnchorItem& anchor, float cursorX, float cursorY) const override;
    const std::vector<SnapPoint>& snapPoints() const override { return snaps_; }
    std::vector<SnapPoint> screenPointsOf(const Anchor::AnchorItem& anchor) const override;
    float viewportWidth() const override { return frame_.right - frame_.left; }
    float viewportHeight() const override { return frame_.bottom - frame_.top; }

    // Moves a local point so that its projection follows the pointer by (dx, dy) pixels
    // of the frame rectangle at an unchanged clip depth.
    static Effect::Float4 screenOffsetToLocal(
        const FrameRect& frame, const Effect::Float4& p, const Effect::Matrix4& m, float dx, float dy);
    // Pixel position of a local point in the frame rectangle.
    static Point2 toScreen(const FrameRect& frame, const Effect::Float4& p, const Effect::Matrix4& m);

private:
    Owner ownerOf(const Effect::EffectBase& effect);
    AnchorItem& append(AnchorItem item);
    Anchor::AnchorItem* withContext(AnchorItem* item, const Effect::EffectBase& effect, int index, uint32_t flags,
        const Effect::Float4& point, const Effect::Matrix4& matrix);

    std::deque<AnchorItem> items_;
    OwnerLookup lookup_;
    std::unordered_map<const Effect::EffectBase*, Owner> owners_;
    FrameRect frame_;
    std::vector<SnapPoint> snaps_;
};

} // namespace Preview
