// "ライトブルーム(カメラ制御)": when the camera run above it ends, what the lights made
// brighter than white glows into its surroundings.
#pragma once

#include <memory>
#include <vector>

#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Effect {

class CameraLightBloom : public SharedResourceEffect<CameraLightBloom> {
public:
    struct CommonResource {
        CommonResource();
        Media::PixelShader horizontal; // t0; b0: range, divive
        Media::PixelShader vertical; // t0; b0: range, divive
    };

    CameraLightBloom();
    void controlVideo(RenderContext& section) override;

    // The blur radii for a spread (拡散, rounded): each step blurs further and adds the
    // result; the first blurs twice before its addition. Empty: no bloom.
    static std::vector<std::vector<int>> blurSteps(int spread);

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber strength { items, L"強さ", 100, 0, 500, 0.1 };
    EffectItemNumber spread { items, L"拡散", 400, 0, 2000, 1 };
};

} // namespace Effect
