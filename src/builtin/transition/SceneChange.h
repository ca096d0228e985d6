// Effect::SceneChange ("シーンチェンジ"): over the object's span, the picture of the layers
// below changes from what they showed just before the object started (the before image,
// rendered once more by the walk) to what they show now (the after image, the frame).
// Thirteen built-in changes, then one per wipe pattern of the transition list.
#pragma once

#include <memory>

#include "builtin/common/BuiltinEffect.h"
#include "catalogue/NotifyingItem.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemSelect.h"
#include "media/PixelShader.h"

namespace Render {
class RenderSection;
}

namespace Effect {

class SceneChange : public BuiltinEffect<SceneChange> {
public:
    static constexpr int builtinCount = 13;

    // One pixel shader per family of changes, made once for the prototype and shared.
    struct CommonResource {
        CommonResource();
        Media::PixelShader fade, band, offset, random, plane, wipe;
    };

    // What one change works with: the images as GPU textures of the frame's size.
    struct Params {
        float progress = 0;
        int angle = 0, divide = 5, blur = 2;
        bool vertical = false, reversed = false, keepAspect = true;
    };

    SceneChange();
    void createCommonResource() override;
    void shareResource(EffectBase& prototype) override;

    // Walking thread: orders the before image. Both scene changes share it.
    void preInputVideo(RenderContext& section) override;
    static void orderBeforeImage(RenderContext& section);
    // The before image of the section's pass; null (with a WARN at place) when missing.
    static std::unique_ptr<Media::ResourceBuffer> beforeImage(RenderContext& section, const char* place);
    // The object's progress at the section's frame, 0 … 1.
    static float progressOf(const RenderContext& section);

    void controlVideo(RenderContext& section) override;
    bool onEvent(EffectEvent& event) override;
    // Only the items the chosen change reads can be edited.
    void updateItemState() override;

    // The items a change of that kind reads, one bit each: 反転 1, 角度 2, 分割数 4,
    // ぼかし 8, 縦横比固定 16, 縦方向 32.
    static uint32_t itemsUsedBy(int kind);

    // Draws change kind over target from before (the target holds the after image).
    // False (with a WARN) for a wipe the transition list does not have.
    bool draw(int kind, const Params& params, const Media::ResourceBuffer& before, Media::RenderBuffer& target);

    Notifying<EffectItemSelect> kind;
    EffectItemNumber angle { items, L"角度", 0, 0, 360, 1 };
    EffectItemNumber divide { items, L"分割数", 5, 2, 1000, 1 };
    EffectItemNumber blurAmount { items, L"ぼかし", 2, 0, 100, 1 };
    EffectItemCheck vertical { items, L"縦方向", false };
    EffectItemCheck reversed { items, L"反転", false };
    EffectItemCheck keepAspect { items, L"縦横比固定", true };

private:
    std::shared_ptr<CommonResource> commonResource_;
};

} // namespace Effect
