// Full-image filter passes.
#include "builtin/common/FilterPass.h"

#include <cstring>

#include "foundation/Exception.h"
#include "media/BlendStateList.h"
#include "media/ComputePass.h"
#include "media/DrawPass.h"
#include "media/ShaderSet.h"

namespace Effect {
namespace {

// The size of the image block the small filters' shaders declare.
constexpr size_t maxImageConstants = 16;

} // namespace

// The target is a new image, never the source, so the shader can read any source pixel while it
// writes. The constants are copied into the pass, so the caller's memory is free again on return.
std::unique_ptr<Media::ResourceBuffer> FilterPass::draw(const char* place, Media::PixelShader& shader,
    const Media::ResourceBuffer& source, uint32_t width, uint32_t height, const void* constants, size_t size)
{
    // Checked before the copy, which would otherwise write past the 16 bytes: two floats (8 bytes)
    // fit and leave the last 8 zero, five (20 bytes) throw.
    if (size > maxImageConstants)
        throw System::Exception(place, "constants do not fit the image block.");
    // The image block is 16 bytes: whatever the filter leaves out reads zero.
    Media::ConstantBytes bytes(maxImageConstants, 0);
    // With size 0 constants may be null, and memcpy must not be given a null pointer even for no
    // bytes.
    if (size > 0)
        std::memcpy(bytes.data(), constants, size);
    auto result = Media::ResourceBuffer::createForOverwrite(width, height, source.format);
    Media::runDrawPass({
        .place = place,
        .target = result->getTexture(),
        .textures = { { 0, source.getTexture() } },
        .constantValues = { { 0, std::move(bytes) } },
        .pixelShader = &shader,
    });
    return result;
}

std::unique_ptr<Media::ResourceBuffer> FilterPass::drawWith(const char* place, Media::PixelShader& shader,
    const Media::ResourceBuffer& source, uint32_t width, uint32_t height, Media::ConstantBytes constants,
    const std::vector<std::shared_ptr<Platform::Gpu::Texture>>& moreTextures,
    std::shared_ptr<Platform::Gpu::Sampler> sampler)
{
    auto result = Media::ResourceBuffer::createForOverwrite(width, height, source.format);
    Media::DrawPass pass {
        .place = place,
        .target = result->getTexture(),
        .textures = { { 0, source.getTexture() } },
        .sampler = std::move(sampler),
        .pixelShader = &shader,
    };
    // Slot 0 holds the source, so the further textures start one higher: moreTextures[0] is bound
    // at t1.
    for (size_t i = 0; i < moreTextures.size(); ++i)
        pass.textures.push_back({ static_cast<int>(i + 1), moreTextures[i] });
    if (!constants.empty())
        pass.constantValues.push_back({ 0, std::move(constants) });
    Media::runDrawPass(pass);
    return result;
}

bool FilterPass::computable(const Media::ResourceBuffer& source)
{
    // computeWith binds the source as a storage image without checking its format, so ask here
    // before calling it.
    return source.format == Media::PixelFormat::rgba16Float;
}

Shader::ShaderSet& FilterPass::shaderSet(const char* place, const Media::ResourceBuffer& source)
{
    // The reference returned is to the set the source points at; it must not be kept longer than
    // that set lives.
    if (!source.shaderSet)
        throw System::Exception(place, "shader resources not available.");
    return *source.shaderSet;
}

std::unique_ptr<Media::ResourceBuffer> FilterPass::computeWith(const char* place, Media::ComputeShader& shader,
    const Media::ResourceBuffer& source, uint32_t width, uint32_t height, Media::ConstantBytes constants,
    uint32_t groupWidth, uint32_t groupHeight, const std::vector<std::shared_ptr<Platform::Gpu::Texture>>& textures)
{
    // The format is fixed here, where the draw passes take the source's.
    auto result = Media::ResourceBuffer::createForOverwrite(width, height, Media::PixelFormat::rgba16Float);
    // The group counts round up, so that a partly filled last group still covers the right and
    // bottom edges: a width of 100 in groups of 64 gives (100 + 63) / 64 = 2. groupWidth and
    // groupHeight are divisors and must not be 0.
    Media::ComputePass pass {
        .place = place,
        .shader = &shader,
        .storage = { { 0, result->getTexture() }, { 1, source.getTexture() } },
        .groupsX = (width + groupWidth - 1) / groupWidth,
        .groupsY = (height + groupHeight - 1) / groupHeight,
    };
    // These start at t0, unlike in the draw passes, because the source takes storage slot 1 and no
    // texture slot.
    for (size_t i = 0; i < textures.size(); ++i)
        pass.textures.push_back({ static_cast<int>(i), textures[i] });
    if (!constants.empty())
        pass.constantValues.push_back({ 0, std::move(constants) });
    Media::runComputePass(pass);
    return result;
}

std::unique_ptr<Media::ResourceBuffer> FilterPass::computeRows(const char* place, Media::ComputeShader& shader,
    const Media::ResourceBuffer& source, uint32_t width, uint32_t height, Media::ConstantBytes constants, uint32_t rows,
    const std::vector<std::shared_ptr<Platform::Gpu::Texture>>& textures)
{
    // A 1920 × 1080 image with 8 rows runs 30 × 135 groups.
    return computeWith(place, shader, source, width, height, std::move(constants), 64, rows, textures);
}

void FilterPass::drawOnto(const char* place, Media::PixelShader& shader, Media::ResourceBuffer& target,
    const Media::ResourceBuffer* source, int blend, Media::ConstantBytes constants,
    const std::vector<std::shared_ptr<Platform::Gpu::Texture>>& moreTextures,
    std::shared_ptr<Platform::Gpu::Sampler> sampler)
{
    // Only a blended pass needs the target's blend list; with noBlend a target without one is
    // accepted and the pass gets no blend state.
    if (blend != noBlend && !target.blendStateList)
        throw System::Exception(place, "shader resources not available.");
    // Comes before getTexture, so that the pass draws into the texture the target holds after this
    // call.
    target.ownTexture();
    Media::DrawPass pass {
        .place = place,
        .target = target.getTexture(),
        .blend = blend == noBlend ? nullptr : target.blendStateList->get(blend),
        .sampler = std::move(sampler),
        .pixelShader = &shader,
    };
    // Without a source t0 stays empty and the further textures still begin at t1, so a shader's
    // slots do not shift.
    if (source)
        pass.textures.push_back({ 0, source->getTexture() });
    for (size_t i = 0; i < moreTextures.size(); ++i)
        pass.textures.push_back({ static_cast<int>(i + 1), moreTextures[i] });
    if (!constants.empty())
        pass.constantValues.push_back({ 0, std::move(constants) });
    Media::runDrawPass(pass);
}

void FilterPass::place(const char* place, Media::ResourceBuffer& target, const Media::ResourceBuffer& source, int32_t x,
    int32_t y, int blend)
{
    // Negated because the shader goes from target pixels to source pixels: for x = 10, y = 20 it
    // gets (-10, -20), which takes target pixel (10, 20) to the source's (0, 0).
    const int32_t offset[2] = { -x, -y };
    // The shader comes from the source's set and the blend entry from the target's list, so the
    // source needs its set even with noBlend.
    drawOnto(place, shaderSet(place, source).copyOffset, target, &source, blend, Media::constantBytes(offset));
}

} // namespace Effect
