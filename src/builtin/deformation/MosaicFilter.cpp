// The block means come from two thin averaging passes (columns, then rows), so the cost
// grows with the image and not with the block area. Working-format images take one
// compute pass instead, a thread a block, which reads and writes every pixel once.
#include "builtin/deformation/MosaicFilter.h"

#include <cmath>
#include <cstdint>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "media/ComputePass.h"
#include "media/ShaderSet.h"

namespace Effect {

MosaicFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load("Effect::MosaicFilter::CommonResource::CommonResource",
        { { plain, "Mosaic" }, { tile, "MosaicTile" }, { blocks, "MosaicBlocks" } });
}

MosaicFilter::MosaicFilter()
    : ImageFilter(L"モザイク", L"加工", FilterObject::accepted)
{
}

MosaicFilter::Image MosaicFilter::filterImage(RenderContext& section, Image image)
{
    const auto a = static_cast<int32_t>(std::round(size.getValue(section)));
    if (a <= 1 || !image->shaderSet)
        return image;
    const auto w = static_cast<int32_t>(image->width), h = static_cast<int32_t>(image->height);
    // Centred grid: the partial blocks at both edges are equal.
    const int32_t ox = (w % (2 * a)) / 2, oy = (h % (2 * a)) / 2;
    const auto rows = static_cast<uint32_t>(h / a + 2), columns = static_cast<uint32_t>(w / a + 2);
    if (image->format == Media::PixelFormat::rgba16Float) {
        // As MosaicBlocks.cs.hlsl cuts the work: a block a thread, 16 threads a group.
        const int32_t constants[4] = { ox - a, oy - a, a, tiled.value ? 1 : 0 };
        auto result = Media::ResourceBuffer::createForOverwrite(image->width, image->height, image->format);
        Media::runComputePass({
            .place = filterVideoPlace(),
            .shader = &commonResource->blocks,
            .storage = { { 0, result->getTexture() }, { 1, image->getTexture() } },
            .constantValues = { { 0, Media::constantBytes(constants) } },
            .groupsX = (columns + 15) / 16,
            .groupsY = rows,
        });
        return result;
    }
    Shader::ShaderSet& set = *image->shaderSet;
    const int32_t down[2] = { a, oy - a };
    auto blocks
        = FilterPass::draw(filterVideoPlace(), set.boxAverageVertical, *image, image->width, rows, down, sizeof down);
    const int32_t across[2] = { a, ox - a };
    blocks
        = FilterPass::draw(filterVideoPlace(), set.boxAverageHorizontal, *blocks, columns, rows, across, sizeof across);
    const float constants[3] = { static_cast<float>(a - ox), static_cast<float>(a - oy), static_cast<float>(a) };
    auto result = FilterPass::draw(filterVideoPlace(), tiled.value ? commonResource->tile : commonResource->plain,
        *blocks, image->width, image->height, constants, sizeof constants);
    return result;
}

} // namespace Effect
