// "クリッピング": cuts margins off the object's image; inside a frame-sized pass it
// paints the cut strips in the scene's background colour instead. Its four edges are
// handles on the preview: dragging one moves that margin.
#pragma once

#include <memory>

#include "builtin/common/BuiltinEffect.h"
#include "builtin/common/ImageFilter.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

class ClipFilter : public ImageFilter<BuiltinEffect<ClipFilter>> {
public:
    ClipFilter();
    // No margins return the source itself; margins that leave nothing return no image.
    Image filterImage(RenderContext& section, Image image) override;
    // One handle at the middle of each edge of the image, for the scene's focus object.
    void addAnchors(RenderContext& section, int width, int height) override;
    // A drag moves the held edge: the margin grows or shrinks by the pointer's travel
    // across that edge, in the object's own pixels.
    bool anchorEvent(Anchor::AnchorEvent& event) override;

    // The anchor flag of each edge.
    static constexpr uint32_t flagLeft = 32;
    static constexpr uint32_t flagRight = 64;
    static constexpr uint32_t flagTop = 128;
    static constexpr uint32_t flagBottom = 256;

    EffectItemNumber top { items, L"上", 0, 0, 4000, 1 };
    EffectItemNumber bottom { items, L"下", 0, 0, 4000, 1 };
    EffectItemNumber left { items, L"左", 0, 0, 4000, 1 };
    EffectItemNumber right { items, L"右", 0, 0, 4000, 1 };
    EffectItemCheck moveCentre { items, L"中心の位置を変更", false };
};

} // namespace Effect
