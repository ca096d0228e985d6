// "ディスプレイスメントマップ": moves, zooms or turns the pixels of the image by the red and
// green of a map (a figure, an image or a scene) laid over it at a position, size, aspect
// and angle of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "catalogue/InputSources.h"
#include "effect/anchor/MoveXYAnchorEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemMaskSelect.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/item/EffectItemSelect.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"

namespace Effect {

class BokashiFilter;

class DisplacementFilter : public ImageFilter<SharedResourceEffect<DisplacementFilter, MoveXYAnchorEffect>> {
public:
    // The two passes and the blur that softens the map, made once for the prototype and
    // shared. t0 the image, t1 the map, s0 a linear sampler with a transparent border.
    struct CommonResource {
        CommonResource();
        Media::PixelShader moveAndZoom;
        Media::PixelShader rotate;
        // The move and zoom for working-format images and a map not turned, into u0.
        Media::ComputeShader moveAndZoomRows;
        std::shared_ptr<BokashiFilter> blur;
    };
    // b0 of both passes, carried by each draw.
    struct Constants {
        float offset[2];
        float len[2];
        float inverseMaskSize[2];
        float angleS, angleC;
        int32_t type;
        int32_t padding[3];
    };
    static constexpr int32_t moveDeformation = 0;
    static constexpr int32_t zoomDeformation = 1;
    static constexpr int32_t rotateDeformation = 2;

    DisplacementFilter();
    // Asks the caches for the map's file or scene ahead of the frame.
    void preInputVideo(RenderContext& section) override;
    Image filterImage(RenderContext& section, Image image) override;
    // A change of the deformation shows its own items.
    bool onEvent(EffectEvent& event) override;
    void updateItemState() override;
    // Image files dropped on the effect become its map.
    bool isSupportedFile(const std::wstring& path) override;

    // The constants for a w × h image and a map extent e × f (before the draw).
    Constants constantsFor(RenderContext& section, uint32_t w, uint32_t h, double e, double f) const;

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber x { items, L"X", 0, -5000, 5000, 0.1 };
    EffectItemNumber y { items, L"Y", 0, -5000, 5000, 0.1 };
    EffectItemNumberGroup group { items, L"Group", { &x, &y }, true };
    EffectItemNumber rotation { items, L"回転", 0, -3600, 3600, 0.01 };
    EffectItemNumber size { items, L"サイズ", 200, 0, 4000, 1 };
    EffectItemNumber aspect { items, L"縦横比", 0, -100, 100, 0.001 };
    EffectItemNumber blur { items, L"ぼかし", 5, 0, 1000, 1 };
    EffectItemNumber moveX { items, L"変形X", 0, -5000, 5000, 0.01 };
    EffectItemNumber moveY { items, L"変形Y", 0, -5000, 5000, 0.01 };
    EffectItemNumber zoom { items, L"拡大変形", 0, -5000, 5000, 0.01 };
    EffectItemNumber zoomAspect { items, L"拡大縦横", 0, -100, 100, 0.001 };
    EffectItemNumber turn { items, L"回転変形", 0, -5000, 5000, 0.01 };
    EffectItemSelect method { items, L"変形方法", moveDeformation, methodList() };
    // Built before the check it names, which the constructor hands over by address.
    EffectItemMaskSelect source { items, L"マップの種類", &InputSources::figureNames(), InputSources::figureList(),
        &fitScene };
    EffectItemCheck fitScene { items, L"シーンの長さを合わせる", false };
    EffectItemCheck fitImage { items, L"元のサイズに合わせる", false };

private:
    static std::shared_ptr<EffectItemSelect::SharedList> methodList();
};

} // namespace Effect
