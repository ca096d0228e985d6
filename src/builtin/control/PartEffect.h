// Effect::PartEffect ("部分フィルタ"): the filters that follow it, on its own object and on
// the filter objects of the layers below it, applied to the frame rendered so far, but
// only inside a mask shape (or only outside it).
#pragma once

#include <cstdint>
#include <memory>

#include "builtin/common/MaskShapeEffect.h"
#include "builtin/common/SharedResourceEffect.h"
#include "media/PixelShader.h"

namespace Effect {

class BokashiFilter;

class PartEffect : public SharedResourceEffect<PartEffect, MaskShapeEffect> {
public:
    // The composite and the plain offset copy, and the blur that softens masks, made once
    // for the prototype and shared.
    struct CommonResource {
        CommonResource();
        Media::PixelShader composite;
        Media::PixelShader copy;
        std::shared_ptr<BokashiFilter> blur;
    };
    // b0 of the composite, carried by each draw (32 bytes).
    struct Constants {
        int32_t offset[2];
        float offsetMask[2];
        float inverseMaskSize[2];
        float angleS, angleC;
    };

    PartEffect();
    // Builds the chain of the filters to apply and runs their pre-input steps; asks the
    // caches for the mask's file or scene.
    void preInputVideo(RenderContext& section) override;
    // Filters a copy of the frame and mixes it into the frame through the mask.
    void controlVideo(RenderContext& section) override;
    // The current view with its position and centre offset at 0.
    DrawRecord getOutputView(RenderContext& section) override;
    // The mask's position anchors, only while a mask is chosen.
    void addAnchors(RenderContext& section, int width, int height) override;
    // Image files dropped on the effect become its mask.
    bool isSupportedFile(const std::wstring& path) override;

    // Whether a mask kind is chosen (a figure, a scene or a file).
    bool hasMask() const;

    std::shared_ptr<CommonResource> commonResource;
};

} // namespace Effect
