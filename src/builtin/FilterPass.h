// One full-image pass of a shader filter: a new image drawn from the source without
// blending, with up to 16 bytes of constants in the shader set's shared image block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <vector>

#include "media/PixelShader.h"
#include "media/ResourceBuffer.h"

namespace Media {
class ConstantBuffer;
}
namespace Platform::Gpu {
class Sampler;
}

namespace Effect {

class FilterPass {
public:
    // A width × height image of the source's format, every pixel written by the shader;
    // the source is left as it is. Throws the system's exception at place when the
    // shader set is missing or the GPU fails.
    static std::unique_ptr<Media::ResourceBuffer> draw(const char* place, Media::PixelShader& shader,
        const Media::ResourceBuffer& source, uint32_t width, uint32_t height, const void* constants, size_t size);
    // The same with the effect's own constant block (its CPU copy filled by the caller; none
    // leaves b0 as it is), the further textures at t1, t2 … and the sampler at s0 (none
    // leaves it).
    static std::unique_ptr<Media::ResourceBuffer> drawWith(const char* place, Media::PixelShader& shader,
        const Media::ResourceBuffer& source, uint32_t width, uint32_t height, Media::ConstantBuffer* constants,
        const std::vector<std::shared_ptr<Platform::Gpu::Texture>>& moreTextures,
        std::shared_ptr<Platform::Gpu::Sampler> sampler = {});
};

} // namespace Effect
