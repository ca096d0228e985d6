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

namespace Media {
class ComputeShader;
}

namespace Shader {
class ShaderSet;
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
    // Whether source can take a compute pass: storage images are the working format.
    static bool computable(const Media::ResourceBuffer& source);
    // The shader set the source's GPU objects were made with; throws the system's
    // exception at place when the source has none.
    static Shader::ShaderSet& shaderSet(const char* place, const Media::ResourceBuffer& source);
    // A width × height image of the working format written by a compute shader that
    // binds it as u0 and reads source as the storage image u1, constants at b0 and the
    // further textures at t0, t1 …. Each thread group covers groupWidth × groupHeight
    // pixels of the result, as the shader cuts its work; the groups cover the whole result.
    static std::unique_ptr<Media::ResourceBuffer> computeWith(const char* place, Media::ComputeShader& shader,
        const Media::ResourceBuffer& source, uint32_t width, uint32_t height, Media::ConstantBytes constants,
        uint32_t groupWidth, uint32_t groupHeight,
        const std::vector<std::shared_ptr<Platform::Gpu::Texture>>& textures = {});
    // computeWith for the shaders of PixelRows.hlsli and ErodedRows.hlsli, whose groups
    // are 64 pixels wide and `rows` high: 8, or the PIXEL_ROWS a PixelRows shader defines.
    static std::unique_ptr<Media::ResourceBuffer> computeRows(const char* place, Media::ComputeShader& shader,
        const Media::ResourceBuffer& source, uint32_t width, uint32_t height, Media::ConstantBytes constants,
        uint32_t rows = 8, const std::vector<std::shared_ptr<Platform::Gpu::Texture>>& textures = {});
    // Draws the shader over all of target with entry `blend` of the blend list, reading
    // source at t0 (none leaves t0 empty) and the further textures at t1, t2 …
    static void drawOnto(const char* place, Media::PixelShader& shader, Media::ResourceBuffer& target,
        const Media::ResourceBuffer* source, int blend, Media::ConstantBytes constants,
        const std::vector<std::shared_ptr<Platform::Gpu::Texture>>& moreTextures = {},
        std::shared_ptr<Platform::Gpu::Sampler> sampler = {});
    // Draws source onto target with its top-left corner at (x, y) and entry `blend` of the
    // blend list (none: replaces what the target holds there and around it).
    static void place(const char* place, Media::ResourceBuffer& target, const Media::ResourceBuffer& source, int32_t x,
        int32_t y, int blend);
    static constexpr int noBlend = -1;
};

} // namespace Effect
