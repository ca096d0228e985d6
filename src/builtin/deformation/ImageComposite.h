// "画像合成": draws a picture, a video frame or a scene into the object's own image,
// scaled about a point that the preview's anchor drags, in one of five ways.
#pragma once

#include <memory>

#include "builtin/common/ImageFilter.h"
#include "builtin/common/SharedResourceEffect.h"
#include "builtin/decoration/BorderFilter.h"
#include "effect/anchor/MoveXYAnchorEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemMediaFile.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"
#include "effect/item/EffectItemSelect.h"
#include "media/PixelShader.h"

namespace Effect {

class ImageComposite : public ImageFilter<SharedResourceEffect<ImageComposite, MoveXYAnchorEffect>> {
public:
    // t0 the picture, s0; b0: scale (float2), offset (float2), type.
    struct CommonResource {
        CommonResource();
        Media::PixelShader composite;
    };

    ImageComposite();
    // A new picture asks the setting pane to show the effect again.
    bool onEvent(EffectEvent& event) override;
    // "ループ再生" only means something while "画像" holds a movie or a scene.
    void updateItemState() override;
    // Draws into the source itself; the source unchanged without a picture, at scale 0,
    // or when the chosen picture is missing.
    Image filterImage(RenderContext& section, Image image) override;
    void preInputVideo(RenderContext& section) override;
    bool isSupportedFile(const std::wstring& path) override;

    static std::shared_ptr<EffectItemSelect::SharedList> compositeList();

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber x { items, L"X", 0, -5000, 5000, 0.1 };
    EffectItemNumber y { items, L"Y", 0, -5000, 5000, 0.1 };
    EffectItemNumberGroup group { items, L"Group", { &x, &y }, true };
    EffectItemNumber scale { items, L"拡大率", 100, 0, 800, 0.01 };
    EffectItemSelect composite { items, L"合成モード", 2, compositeList() };
    EffectItemMediaFile picture { items, L"画像", BorderFilter::mediaFileFilter() };
    EffectItemCheck loopImage { items, L"ループ画像", true };
    EffectItemCheck loopPlayback { items, L"ループ再生", true };
};

} // namespace Effect
