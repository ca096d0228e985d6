// One full-image pass of a shader filter: a new image drawn from the source without
// blending. Its constants travel with the pass by value, so filters on several render
// workers never share a constant block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <vector>

#include "media/ConstantBytes.h"
#include "media/PixelShader.h"
#include "media/ResourceBuffer.h"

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
    // The same with constants of any size (none leaves b0 as it is), the further textures
    // at t1, t2 … and the sampler at s0 (none leaves it).
    static std::unique_ptr<Media::ResourceBuffer> drawWith(const char* place, Media::PixelShader& shader,
        const Media::ResourceBuffer& source, uint32_t width, uint32_t height, Media::ConstantBytes constants,
        const std::vector<std::shared_ptr<Platform::Gpu::Texture>>& moreTextures,
        std::shared_ptr<Platform::Gpu::Sampler> sampler = {});
};

} // namespace Effect
