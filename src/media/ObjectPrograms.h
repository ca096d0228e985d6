// Media::ObjectPrograms: specialised pixel programs of textured flat objects. The general
// object program carries a footprint sampling loop, a blend-mode switch and a read of the
// frame copy; a software rasteriser pays for all of it on every pixel. A draw that needs
// only one sample per pixel gets a program with just that, one per blend mode.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "media/ComputeShader.h"
#include "media/FlatQuadPass.h"
#include "media/PixelShader.h"

namespace Platform::Gpu {
class BlendState;
}

namespace Media {

class ObjectPrograms {
public:
    // Blend modes with a program of their own; higher modes share the last one.
    static constexpr int blendPrograms = 13;

    // Loads the programs (needs the GPU); a member of the shader set, with its lifetime.
    ObjectPrograms();
    ObjectPrograms(const ObjectPrograms&) = delete;
    ObjectPrograms& operator=(const ObjectPrograms&) = delete;

    // The program for a flat object in blend mode blend (0 … 19) that samples once per
    // pixel; the general program gives the same pixels for such a draw.
    PixelShader* oneSample(int blend);

    // Blend modes 1 to 4 (add, subtract, multiply, screen) mixed by the target's blend
    // unit instead of by the program: the program and the blend state of such a
    // one-sample draw, which then needs no copy of the frame; none for other modes.
    // The same pixels as oneSample's program up to rounding.
    struct FixedBlend {
        PixelShader* program;
        const Platform::Gpu::BlendState* state;
    };
    std::optional<FixedBlend> fixedBlend(int blend);

    // The compute program of FlatQuadPass for that mix.
    ComputeShader* flatQuad(FlatQuadPass::Mix mix)
    {
        return mix == FlatQuadPass::Mix::replace ? &flatQuadReplace_
            : mix == FlatQuadPass::Mix::onColour ? &flatQuadOnColour_
                                                 : &flatQuadOver_;
    }

    // The program of a flat object in blend mode 0 drawn first onto a frame that holds
    // only its background colour, which the draw covers at every pixel: the colour,
    // premultiplied, in constant block 1, mixed in by the program with the blend unit
    // off. With oneSample the program samples once per pixel (see samplesOnce);
    // otherwise it samples as the general program does.
    PixelShader* onColour(bool oneSample) { return oneSample ? &onColour_ : &onColourFootprint_; }

    // Whether the general program takes one sample at every pixel of the frame quad of an
    // imageWidth × imageHeight image whose corners (-w/2, -h/2), (w/2, -h/2) and (-w/2, h/2)
    // land at the clip positions given (x, y, z, w each), on a target of the given size:
    // when the quad is drawn without perspective and no texel step spans more than
    // about a pixel. Kept clear of the program's own threshold, so rounding never
    // puts a pixel on the other side of it.
    static bool samplesOnce(const std::array<std::array<float, 4>, 3>& clipCorners, float imageWidth, float imageHeight,
        float targetWidth, float targetHeight);

private:
    PixelShader plain_;
    std::array<PixelShader, blendPrograms> blends_;
    PixelShader source_;
    PixelShader multiply_;
    static constexpr int fixedBlends = 4;
    std::array<std::shared_ptr<Platform::Gpu::BlendState>, fixedBlends> fixedStates_;
    ComputeShader flatQuadOver_;
    ComputeShader flatQuadReplace_;
    ComputeShader flatQuadOnColour_;
    PixelShader onColour_;
    PixelShader onColourFootprint_;
};

} // namespace Media
