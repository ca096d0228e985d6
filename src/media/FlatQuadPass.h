// Media::FlatQuadPass: a flat image quad lying on whole pixels at 1:1 drawn onto a
// working-format frame as a compute pass instead of through the rasteriser. A software
// rasteriser pays for a fragment, its interpolation, a filtered sample and the blend
// unit at every pixel; the compute form reads the image's texels and reads and writes
// the frame as storage images, down a column of pixels per thread, for the same pixels:
// on such a quad every pixel centre is a texel centre, where the filter gives the texel,
// and the pixels covered are exactly the quad's box.
//
// Quads that need the filter (scaled, turned, between pixels) keep to the rasteriser:
// measured on it, their compute form was no cheaper, and inside a frame of several
// layers it was slower, as the rasteriser then no longer works each tile through all
// the layers at once. That held even for a magnified picture covering the whole frame
// drawn onto its background, with a thread sliding its pair of texel rows down a column
// (two texel reads a pixel against the filter's four): the same processor time, and
// fewer frames a second.
#pragma once

#include <array>
#include <cstdint>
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

    // How the object's colour o (texel × alpha) finishes the frame's d: over (o + d (1 - o.a)),
    // replacing it, or over the background colour given instead of d (for a frame that
    // holds only that colour, which is then not read).
    enum class Mix { over, replace, onColour };

    // The pass drawing the quad of image onto frame, binds included; or none when the
    // compute form does not apply: either image not of the working format or not
    // readable as a storage image, or a quad whose corners do not land on whole pixels
    // (to within 1/1024 of a pixel) exactly the image's width and height apart (upright,
    // unmirrored, 0 <= z <= w).
    static std::optional<ComputePass> make(ObjectPrograms& programs, const Corners& corners,
        const ComputePass::TexturePtr& frame, const ComputePass::TexturePtr& image, float alpha, Mix mix,
        const std::array<float, 4>& background = {});

    // Whether the quad of these clip positions, drawn without perspective and unclipped
    // (0 <= z <= w), covers the centre of every pixel of a width × height frame, each by
    // a margin that rounding cannot cross.
    static bool coversEveryPixel(const Corners& corners, uint32_t width, uint32_t height);

    // The pixels (left, top, right, bottom) of a width × height frame that the quad of
    // these clip positions covers, when it is upright and unmirrored with its corners on
    // whole pixels (to within 1/1024 of a pixel), drawn without perspective and unclipped
    // (0 <= z <= w): a box, whose pixel centres lie inside the quad and every other one
    // outside. None for any other quad, or one that covers no pixel of the frame.
    static std::optional<std::array<int32_t, 4>> pixelBox(const Corners& corners, uint32_t width, uint32_t height);
};

} // namespace Media
