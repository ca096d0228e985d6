// Integer division places the cuts, so the pieces tile the image exactly whatever the count.
#include "builtin/deformation/ObjectDivide.h"

#include <cmath>
#include <cstdint>

#include "builtin/deformation/PieceDrawing.h"
#include "effect/context/VideoContext.h"
#include "media/ResourceBuffer.h"
#include "render/RenderSection.h"

namespace Effect {

ObjectDivide::ObjectDivide()
    : ImageFilter(L"オブジェクト分割", L"配置", FilterObject::refused)
{
}

ObjectDivide::Image ObjectDivide::filterImage(RenderContext& context, Image image)
{
    auto* section = dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
    if (!section)
        return image;
    // A file may hold counts below the items' range; no piece means nothing to draw.
    const auto nx = static_cast<int64_t>(std::round(across.getValue(context)));
    const auto ny = static_cast<int64_t>(std::round(down.getValue(context)));
    if (nx < 1 || ny < 1)
        return nullptr;
    const int64_t w = image->width, h = image->height;
    PieceDrawing pieces(*section, *this, static_cast<int32_t>(nx * ny));
    for (int64_t j = 0; j < ny; ++j)
        for (int64_t i = 0; i < nx; ++i) {
            const int64_t left = i * w / nx, right = (i + 1) * w / nx;
            const int64_t top = j * h / ny, bottom = (j + 1) * h / ny;
            if (right <= left || bottom <= top)
                continue; // more pieces than pixels: this one holds none
            auto piece = Media::ResourceBuffer::createForOverwrite(
                static_cast<uint32_t>(right - left), static_cast<uint32_t>(bottom - top), image->format);
            piece->copyRegionFrom(*image, static_cast<int32_t>(left), static_cast<int32_t>(top),
                static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top));
            pieces.draw(std::move(piece), static_cast<int32_t>(left), static_cast<int32_t>(top),
                static_cast<int32_t>(w), static_cast<int32_t>(h));
        }
    pieces.finish(static_cast<int32_t>(w), static_cast<int32_t>(h));
    return nullptr;
}

} // namespace Effect
