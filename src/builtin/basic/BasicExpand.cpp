// The margin filter: draws the image into a larger buffer at an offset.
#include "builtin/basic/BasicExpand.h"

#include <cmath>
#include <cstring>

#include "foundation/Exception.h"
#include "media/DrawPass.h"
#include "media/ResourceBuffer.h"
#include "media/ShaderSet.h"

namespace Effect {

// Enlarges an image by four margins, rounded to whole pixels, by drawing it once into a new
// buffer. With no image or no margin above 0 the input goes back untouched, before its shader set
// is needed.
BasicExpand::BasicExpand()
    : BuiltinEffect(L"領域拡張", typeFilter, mediaVideo, mediaVideo, L"基本効果")
{
}

std::unique_ptr<Media::ResourceBuffer> BasicExpand::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    const auto margin
        = [&](const EffectItemNumber& item) { return static_cast<int32_t>(std::round(item.getValue(section))); };
    const int32_t t = margin(top), b = margin(bottom), l = margin(left), r = margin(right);
    if (!image || (t <= 0 && b <= 0 && l <= 0 && r <= 0))
        return image;
    if (!image->shaderSet)
        throw System::Exception("Effect::BasicExpand::filterVideo", "shader resources not available.");
    // A width of 640 with margins of 10 left and 20 right gives 670.
    auto expanded
        = std::make_unique<Media::ResourceBuffer>(static_cast<uint32_t>(l + static_cast<int32_t>(image->width) + r),
            static_cast<uint32_t>(t + static_cast<int32_t>(image->height) + b));
    Shader::ShaderSet& set = *image->shaderSet;
    // Negative because the offset leads from a target pixel back to its source: with a left margin
    // of 10, target column 10 reads source column 0. Columns before it fall outside the image, and
    // fill picks the shader that handles them.
    const int32_t offset[2] = { -l, -t };
    Media::runDrawPass({
        .place = "Effect::BasicExpand::filterVideo",
        .target = expanded->getTexture(),
        .textures = { { 0, image->getTexture() } },
        .constantValues = { { 0, Media::constantBytes(offset) } },
        .pixelShader = fill.value ? &set.copyOffsetClamp : &set.copyOffset,
    });
    return expanded;
}

} // namespace Effect
