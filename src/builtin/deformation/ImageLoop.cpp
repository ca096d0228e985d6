// Offsets are in source pixels: positive ones move the pattern left and up.
#include "builtin/deformation/ImageLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/deformation/PieceDrawing.h"
#include "effect/context/VideoContext.h"
#include "foundation/Singleton.h"
#include "media/SamplerStateList.h"
#include "render/RenderSection.h"

namespace Effect {

// Repeats the image in a grid, either as one large image or as separate pieces. filterImage
// settles the counts and offsets, and its draw lambda renders a block of any number of repeats
// through a wrapping sampler. The joined form calls it once for the whole grid; the separate form
// calls it for each cell and passes the results to PieceDrawing.
ImageLoop::CommonResource::CommonResource()
{
    BuiltinShaders::load(loop, "ImageLoop", "Effect::ImageLoop::CommonResource::CommonResource");
}

ImageLoop::ImageLoop()
    : ImageFilter(L"画像ループ", L"配置", FilterObject::refused)
{
}

ImageLoop::Image ImageLoop::filterImage(RenderContext& context, Image image)
{
    // A count read from a file below the range still repeats the image once.
    const auto nx = std::max<int64_t>(1, static_cast<int64_t>(std::round(across.getValue(context))));
    const auto ny = std::max<int64_t>(1, static_cast<int64_t>(std::round(down.getValue(context))));
    const uint32_t w = image->width, h = image->height;
    // The shader takes offsets as fractions of one image: 50 on a width of 200 is 0.25.
    const auto du = static_cast<float>(offsetX.getValue(context) / w);
    const auto dv = static_cast<float>(offsetY.getValue(context) / h);
    auto& samplers = System::Singleton<Shader::SamplerStateList>::getInstance();
    const auto draw = [&](int64_t countX, int64_t countY) {
        // The product is formed in 64 bits and then cut to the largest image size; the constants
        // below keep the uncut size.
        const auto tw = static_cast<uint32_t>(std::min<int64_t>(countX * w, Media::ResourceBuffer::maxSize));
        const auto th = static_cast<uint32_t>(std::min<int64_t>(countY * h, Media::ResourceBuffer::maxSize));
        const float constants[6] = { du, dv, static_cast<float>(countX), static_cast<float>(countY),
            1.0f / static_cast<float>(countX * w), 1.0f / static_cast<float>(countY * h) };
        return FilterPass::drawWith(filterVideoPlace(), commonResource->loop, *image, tw, th,
            Media::constantBytes(constants), {}, samplers.get(Shader::linearWrap));
    };
    // Pieces can only go out through a render section; in another context the grid is drawn joined
    // even when separate is set.
    auto* section = dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
    if (!separate.value || !section)
        return draw(nx, ny);
    const auto wholeWidth = static_cast<int32_t>(nx * w), wholeHeight = static_cast<int32_t>(ny * h);
    PieceDrawing pieces(*section, *this, static_cast<int32_t>(nx * ny));
    // Row by row from the top left: with 3 × 2 images of 200 × 100, the fourth piece lies at (0,
    // 100) in a whole of 600 × 200.
    for (int64_t j = 0; j < ny; ++j)
        for (int64_t i = 0; i < nx; ++i)
            pieces.draw(draw(1, 1), static_cast<int32_t>(i * w), static_cast<int32_t>(j * h), wholeWidth, wholeHeight);
    pieces.finish(wholeWidth, wholeHeight);
    // The pieces have already been handed over, so no image is left to return.
    return nullptr;
}

} // namespace Effect
