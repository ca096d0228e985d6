// An anchor list for the render tests: keeps every anchor the effects add and counts them.
#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <vector>

#include "render/FrameAnchors.h"

namespace RenderTest {

class RecordingAnchors : public Render::FrameAnchors {
public:
    void clear() override
    {
        items_.clear();
        count = 0;
        sizeFrames = 0;
        markers = 0;
        ++clears;
    }
    Anchor::AnchorItem* addPoint(PointKind, const Effect::EffectBase&, int, const Effect::Float4&,
        const Effect::Matrix4&, uint32_t, const char*) override
    {
        return add();
    }
    Anchor::AnchorItem* addLine(const Effect::EffectBase&, int, const Effect::Float4&, const Effect::Float4&,
        const Effect::Matrix4&, uint32_t) override
    {
        return add();
    }
    Anchor::AnchorItem* addQuad(
        const Effect::EffectBase&, int, const Effect::Float4[4], const Effect::Matrix4&, uint32_t) override
    {
        return add();
    }
    std::array<Anchor::AnchorItem*, 4> addSizeFrame(
        const Effect::EffectBase&, int, float, float, const Effect::Matrix4&, const Effect::Matrix4&, uint32_t) override
    {
        ++sizeFrames;
        return { add(), nullptr, nullptr, nullptr };
    }
    void addPolyline(const Effect::EffectBase&, const std::vector<Effect::Float4>&) override { add(); }
    Anchor::AnchorItem* addMarker(const Effect::EffectBase&, int, int value) override
    {
        markers += value == 3 ? 1 : 100; // shown lit / dark
        return add();
    }
    Effect::Float4 cursorToLocal(const Anchor::AnchorItem&, float, float) const override { return {}; }
    const std::vector<SnapPoint>& snapPoints() const override { return snaps_; }
    std::vector<SnapPoint> screenPointsOf(const Anchor::AnchorItem&) const override { return {}; }
    float viewportWidth() const override { return 640; }
    float viewportHeight() const override { return 360; }

    // Written on the object worker, read after the frame's delivery.
    std::atomic<int> count { 0 };
    std::atomic<int> clears { 0 };
    // Size frames with their corner handles; clipping markers, 1 for each lit, 100 for each dark.
    std::atomic<int> sizeFrames { 0 };
    std::atomic<int> markers { 0 };

private:
    Anchor::AnchorItem* add()
    {
        ++count;
        return &items_.emplace_back();
    }
    std::deque<Anchor::AnchorItem> items_;
    std::vector<SnapPoint> snaps_;
};

} // namespace RenderTest
