// Media::FlatQuadPass: a flat image quad drawn onto a working-format frame as a compute
// pass instead of through the rasteriser. A software rasteriser pays for a fragment,
// its interpolation and the blend unit at every pixel; the compute form reads and
// writes the frame as a storage image and works down a column of pixels per thread,
// for the same pixels: it covers exactly the pixels the rasteriser covers (corners
// snapped to its 1/256 pixel grid, its tie rule for centres on an edge) and samples the
// image at the same texture coordinates, which a quad without perspective maps from
// the screen by one affine map.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "media/ComputePass.h"

namespace Media {

class ObjectPrograms;

class FlatQuadPass {
public:
    // The clip positions (x, y, z, w) of the image's corners: top-left, top-right,
    // bottom-right and bottom-left, which carry the texture coordinates (0, 0), (1, 0),
    // (1, 1) and (0, 1).
    using Corners = std::array<std::array<float, 4>, 4>;

    // How the object's colour o (texel × alpha) finishes the frame's d: over (o + d (1 - o.a))
    // or replacing it.
    enum class Mix { over, replace };

    // The pass drawing the quad of image onto frame (a working-format image that can be
    // bound as a storage image), binds included but for the sampler, which the caller
    // sets; or none when the compute form does not apply: corners with perspective (w
    // not the same at all four), out of the depth range or far outside the frame, a quad
    // that is not convex, or one drawn so small that the general object program would
    // average several samples per pixel.
    static std::optional<ComputePass> make(ObjectPrograms& programs, const Corners& corners,
        const ComputePass::TexturePtr& frame, const ComputePass::TexturePtr& image, float alpha, Mix mix);
};

} // namespace Media
