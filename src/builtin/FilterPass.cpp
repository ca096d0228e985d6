// The shared constant block keeps the small filters from each owning a buffer of their own.
#include "builtin/FilterPass.h"

#include <cstring>

#include "foundation/Exception.h"
#include "media/DrawPass.h"
#include "media/ShaderSet.h"

namespace Effect {

// Runs a pixel shader over a source picture and returns the result as a new buffer of the same
// format. Both methods bind the source at slot 0 and hand a described pass to Media::runDrawPass.
// They differ in their constants: draw copies the caller's bytes into the block that belongs to
// the source's shader set, while drawWith binds what it is given and can add further textures and
// a sampler.
std::unique_ptr<Media::ResourceBuffer> FilterPass::draw(const char* place, Media::PixelShader& shader,
    const Media::ResourceBuffer& source, uint32_t width, uint32_t height, const void* constants, size_t size)
{
    if (!source.shaderSet)
        throw System::Exception(place, "shader resources not available.");
    Media::ConstantBuffer& block = source.shaderSet->imageConstants;
    // Checked before the copy, which would otherwise run past the end of the block.
    if (size > block.data.size())
        throw System::Exception(place, "constants do not fit the image block.");
    // The block still holds the values of the pass before. Zeroing it first means that a filter
    // with few constants, such as a single 4-byte type, leaves no stale bytes behind them.
    std::memset(block.contents(), 0, block.data.size());
    // With size 0 the constants pointer may be null, as memcpy is not reached.
    if (size > 0)
        std::memcpy(block.contents(), constants, size);
    auto result = Media::ResourceBuffer::createForOverwrite(width, height, source.format);
    Media::runDrawPass({
        .place = place,
        .target = result->getTexture(),
        .textures = { { 0, source.getTexture() } },
        .constants = { { 0, &block } },
        .pixelShader = &shader,
    });
    return result;
}

std::unique_ptr<Media::ResourceBuffer> FilterPass::drawWith(const char* place, Media::PixelShader& shader,
    const Media::ResourceBuffer& source, uint32_t width, uint32_t height, Media::ConstantBuffer* constants,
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
    // Slot 0 belongs to the source, so moreTextures[0] goes to slot 1, moreTextures[1] to slot 2
    // and so on. The order of the list is therefore part of the agreement with the shader.
    for (size_t i = 0; i < moreTextures.size(); ++i)
        pass.textures.push_back({ static_cast<int>(i + 1), moreTextures[i] });
    if (constants)
        pass.constants.push_back({ 0, constants });
    Media::runDrawPass(pass);
    return result;
}

} // namespace Effect
