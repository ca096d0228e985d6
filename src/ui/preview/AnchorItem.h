// Preview::AnchorItem: one handle or guide over the preview picture as the preview lays it
// out, draws and hit-tests it: its shape in normalised device units, its owner and the
// effect's own record of it (matrices and local points the effect's drag handling reads).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effect/anchor/AnchorItem.h"

namespace Edit {
class Object;
}
namespace Effect {
class EffectBase;
}

namespace Preview {

struct Point2 {
    float x = 0;
    float y = 0;
};

class AnchorItem {
public:
    // Kinds: the shape the item is drawn and hit as.
    static constexpr int kindMarker = 1;
    static constexpr int kindCross = 2;
    static constexpr int kindColouredPoint = 3;
    static constexpr int kindAxis = 4;
    static constexpr int kindCorner = 5;
    static constexpr int kindMove = 6;
    static constexpr int kindSmallCircle = 7;
    static constexpr int kindPoint = 8;
    static constexpr int kindPolygon = 9;
    static constexpr int kindColouredLine = 10;
    static constexpr int kindLine = 11;
    static constexpr int kindDot = 12;
    static constexpr int kindGrid = 13;
    static constexpr int kindCamera = 14;

    // Index of the anchor that stands for the whole object, and of the two mode markers.
    static constexpr int objectIndex = 100000000;
    static constexpr int clippingMarkerIndex = 200000000;
    static constexpr int cameraMarkerIndex = 200000001;

    // Flags read by the preview.
    static constexpr uint32_t flagAxisX = 0x4;
    static constexpr uint32_t flagAxisY = 0x8;
    static constexpr uint32_t flagAxisZ = 0x10;
    static constexpr uint32_t flagTooltip = 0x8000;
    static constexpr uint32_t flagObject = 0x10000;
    static constexpr uint32_t flagMarker = 0x20000;
    static constexpr uint32_t flagClick = 0x40000;
    static constexpr uint32_t flagCorner = 0x200000;
    static constexpr uint32_t flagCornerSize = 0x400000;
    static constexpr uint32_t flagSnapBuild = 0x2000000;
    static constexpr uint32_t flagSnapCollect = 0x4000000;
    static constexpr uint32_t flagNoDraw = 0x8000000;
    static constexpr uint32_t flagNoHit = 0x10000000;
    static constexpr uint32_t flagSelectedOnly = 0x20000000;
    static constexpr uint32_t flagRawOffset = 0x40000000;

    AnchorItem(int kind, std::shared_ptr<Edit::Object> object, std::shared_ptr<Effect::EffectBase> effect, int index,
        uint32_t flags, const Edit::Object* owner = nullptr);

    // Pixels of the view from normalised points, for a frame centred at (cx, cy) with
    // half sizes hw and hh (each at least 0.5).
    void layout(float cx, float cy, float hw, float hh);
    // The hit shape of the kind on the screen points.
    bool hitTest(float x, float y) const;

    int kind;
    std::shared_ptr<Edit::Object> object;
    std::shared_ptr<Effect::EffectBase> effect;
    int index;
    uint32_t flags;
    const Edit::Object* owner;
    std::array<float, 4> colour {};
    int image = 0;
    std::vector<Point2> points;
    std::vector<Point2> snapPoints;
    // The effect's record of the anchor; its pointer is what the effect gets back in events.
    Anchor::AnchorItem context;
    std::string name;
    int value = 0;
    std::vector<Point2> screenPoints;
    Point2 centre;
    float radius = 0;
    // Axis handles: 40 ÷ the handle's screen length, so a drag along it moves one clip unit.
    float axisScale = 0;

private:
    void boxThinPolygon();
    void spreadCorner();
    void scaleAxis();
};

} // namespace Preview
