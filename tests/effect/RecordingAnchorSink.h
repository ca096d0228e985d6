// An anchor list for tests: records every anchor the effects build and answers the
// cursor conversion with a point the test chooses.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "effect/anchor/AnchorEvent.h"
#include "effect/anchor/AnchorSink.h"

namespace TestSupport {

// Stands in for the on-screen anchor list: each call that adds an anchor stores one Recorded entry
// in anchors and hands back a pointer to the item inside it, so a test can inspect what was built
// or pass the item on to dragOf. The item builders share record for the common fields and then
// fill in what their own kind needs. Polylines have no item and go to a list of their own. The
// conversion, snap and viewport queries ignore their arguments and answer from public fields, so a
// test sets those before the code under test asks.
class RecordingAnchorSink : public Anchor::AnchorSink {
public:
    // A drag of the held anchor of the object, its points converted by this list.
    Anchor::AnchorEvent dragOf(const Effect::ObjectFrames& object, Anchor::AnchorItem& held)
    {
        // The event holds addresses of the object, the anchor and this list, so all three have to
        // outlive it.
        Anchor::AnchorEvent event;
        event.kind = Anchor::AnchorEvent::kindDrag;
        event.object = &object;
        event.anchor = &held;
        event.list = this;
        return event;
    }
    struct Recorded {
        std::string builder; // "point", "line", "quad", "size", "marker"
        PointKind kind = PointKind::object;
        Anchor::AnchorItem item;
        // Two ends for a line, four corners for a quad, empty for the other builders.
        std::vector<Effect::Float4> corners;
        int marker = 0;
        std::string style; // the style colour of a coloured point
    };

    Anchor::AnchorItem* addPoint(PointKind kind, const Effect::EffectBase& effect, int index,
        const Effect::Float4& point, const Effect::Matrix4& matrix, uint32_t flags, const char* style) override
    {
        Recorded& r = record("point", kind, effect, index, point, matrix, flags);
        // A null style is stored as an empty text, since a std::string must not be assigned from a
        // null pointer.
        r.style = style ? style : "";
        return &r.item;
    }
    Anchor::AnchorItem* addLine(const Effect::EffectBase& effect, int index, const Effect::Float4& a,
        const Effect::Float4& b, const Effect::Matrix4& matrix, uint32_t flags) override
    {
        Recorded& r = record("line", PointKind::object, effect, index, a, matrix, flags);
        r.corners = { a, b };
        return &r.item;
    }
    Anchor::AnchorItem* addQuad(const Effect::EffectBase& effect, int index, const Effect::Float4 corners[4],
        const Effect::Matrix4& matrix, uint32_t flags) override
    {
        Recorded& r = record("quad", PointKind::object, effect, index, corners[0], matrix, flags);
        // The array parameter is really a pointer without a size, so the count of four is spelled
        // out.
        r.corners.assign(corners, corners + 4);
        return &r.item;
    }
    // Every corner gets its handle, holding what the interface promises.
    std::array<Anchor::AnchorItem*, 4> addSizeFrame(const Effect::EffectBase& effect, int index, float width,
        float height, const Effect::Matrix4& frame, const Effect::Matrix4& parent, uint32_t flags) override
    {
        // The frame is centred on the origin: 200 × 100 gives corners from (-100, -50) to (100,
        // 50), listed around the edge.
        const float w = width / 2, h = height / 2;
        const Effect::Float4 local[4] = { { -w, -h, 0, 1 }, { w, -h, 0, 1 }, { w, h, 0, 1 }, { -w, h, 0, 1 } };
        std::array<Anchor::AnchorItem*, 4> records {};
        for (size_t k = 0; k < 4; ++k) {
            // The corner is moved by the frame first and recorded with the parent matrix, so the
            // point and the matrix of an entry belong to the same space.
            Recorded& r = record("size", PointKind::object, effect, index, frame.transform(local[k]), parent, flags);
            // Two steps around the edge is the opposite corner: 0 pairs with 2, and 3 with (3 + 2)
            // % 4 = 1.
            r.item.fixedCorner = frame.transform(local[(k + 2) % 4]);
            records[k] = &r.item;
        }
        return records;
    }
    void addPolyline(const Effect::EffectBase&, const std::vector<Effect::Float4>& clipPoints) override
    {
        polylines.push_back(clipPoints);
    }
    Anchor::AnchorItem* addMarker(const Effect::EffectBase& effect, int index, int value) override
    {
        // A marker has no place or flags of its own, so a search with a non-zero flagsSet skips it
        // as recorded.
        Recorded& r = record("marker", PointKind::object, effect, index, {}, Effect::Matrix4::identity(), 0);
        r.marker = value;
        return &r.item;
    }
    Effect::Float4 cursorToLocal(const Anchor::AnchorItem&, float, float) const override { return nextLocal; }
    const std::vector<SnapPoint>& snapPoints() const override { return snaps; }
    std::vector<SnapPoint> screenPointsOf(const Anchor::AnchorItem&) const override { return ownPoints; }
    float viewportWidth() const override { return width; }
    float viewportHeight() const override { return height; }

    // The anchors of one builder and point kind, in order.
    std::vector<const Recorded*> find(const std::string& builder, int flagsSet = 0) const
    {
        std::vector<const Recorded*> found;
        // An anchor matches when it has every bit of flagsSet: 3 accepts flags 7 and rejects 1,
        // and 0 accepts them all.
        for (const Recorded& r : anchors)
            if (r.builder == builder
                && (r.item.flags & static_cast<uint32_t>(flagsSet)) == static_cast<uint32_t>(flagsSet))
                found.push_back(&r);
        return found;
    }

    // A clip-space point in pixels of a width × height viewport.
    static Effect::Float4 toPixels(const Effect::Float4& clip, float w, float h)
    {
        // Divides by w, then maps -1..1 to pixels with y turned to point down: clip (0.5, 0.5, 0,
        // 1) in 1920 × 1080 gives x = 1.5 * 960 = 1440 and y = 0.5 * 540 = 270. A w of 0 has no
        // pixel position.
        return { (clip.x / clip.w + 1) * w / 2, (1 - clip.y / clip.w) * h / 2, clip.z / clip.w, 1 };
    }

    std::deque<Recorded> anchors; // a deque keeps the returned items in place
    std::vector<std::vector<Effect::Float4>> polylines;
    std::vector<SnapPoint> snaps;
    std::vector<SnapPoint> ownPoints;
    Effect::Float4 nextLocal;
    float width = 1920;
    float height = 1080;

private:
    Recorded& record(const char* builder, PointKind kind, const Effect::EffectBase& effect, int index,
        const Effect::Float4& point, const Effect::Matrix4& matrix, uint32_t flags)
    {
        Recorded r;
        r.builder = builder;
        r.kind = kind;
        r.item.effect = &effect;
        r.item.index = index;
        r.item.flags = flags;
        r.item.matrix = r.item.parentMatrix = matrix;
        r.item.point = r.item.current = point;
        anchors.push_back(r);
        // The reference is to the stored copy, not to the local r, so what a builder adds
        // afterwards lands in the list.
        return anchors.back();
    }
};

} // namespace TestSupport
