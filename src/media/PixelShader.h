// A pixel shader with the full-screen draw its input signature calls for, and the
// draw operations that bind a target, sources, constants and a blend state around it.
#pragma once

#include "media/ShaderBase.h"
#include "media/ShaderCompile.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace Platform::Gpu {
class BlendState;
class Texture;
} // namespace Platform::Gpu

namespace Media {

class Direct3DService;
class ConstantBufferCommon;
class ResourceBuffer;
class RenderBuffer;

class PixelShader : public ShaderBase, public ShaderCompile {
public:
    // shader, blend state (null = blending off), blend factor (null = none)
    using DrawFunction = std::function<void(PixelShader*, const Platform::Gpu::BlendState*, const float*)>;

    PixelShader();

    void loadFromMemory(const uint32_t* code, size_t wordCount);
    void loadEmbedded(const Platform::Gpu::EmbeddedShader& embedded);
    // Compiles with target "ps_5_0" and loads the result.
    void compileFromMemory(const char* sourceName, const char* source, const char* entryPoint);
    // Chooses draw from the signature: (SV_Position) draws the position-only
    // full-screen quad, (SV_Position, TEXCOORD) the textured one; any other
    // signature leaves draw as it is. Inputs the shader never reads are not in the
    // compiled code, so a missing SV_Position counts as present.
    void selectDrawFunction(const uint32_t* code, size_t wordCount);

    // Binds the shader unless the cache says it is bound.
    void bind();

    using TexturePtr = std::shared_ptr<Platform::Gpu::Texture>;
    // The core of every draw operation: constants to slot 0 (left bound), the target,
    // the sources to t0, t1, ...; then the full-screen draw; then the sources and
    // the target are unbound.
    void drawTextures(const TexturePtr& target, std::initializer_list<TexturePtr> sources,
        const ConstantBufferCommon* constants, const Platform::Gpu::BlendState* blend = nullptr,
        const float* blendFactor = nullptr);

    // The draw operations of the render pipeline: target, sources (t0, t1), constants
    // (slot 0), then blend factor and blend state. A null blend state draws without
    // blending. GPU failures throw the system's exception naming the operation.
    using BlendState = Platform::Gpu::BlendState;
    void drawConstant(ResourceBuffer& target, const ConstantBufferCommon& constants, const BlendState* blend);
    void drawResourceWithConstant(ResourceBuffer& target, const ResourceBuffer& source,
        const ConstantBufferCommon& constants, const BlendState* blend);
    void drawToRenderBufferWithConstant(RenderBuffer& target, const ResourceBuffer& source,
        const ConstantBufferCommon& constants, const BlendState* blend);
    void drawToRenderBufferBlendFactor(
        RenderBuffer& target, const ResourceBuffer& source, const float* blendFactor, const BlendState* blend);
    void drawResource(ResourceBuffer& target, const ResourceBuffer& source, const BlendState* blend);
    void drawToRenderBufferPlain(RenderBuffer& target, const ResourceBuffer& source);
    void drawResource2(
        ResourceBuffer& target, const ResourceBuffer& first, const ResourceBuffer& second, const BlendState* blend);
    void drawToRenderBuffer2(
        RenderBuffer& target, const ResourceBuffer& first, const ResourceBuffer& second, const BlendState* blend);
    void drawViewToRenderBuffer(RenderBuffer& target, const TexturePtr& view, const BlendState* blend);
    void drawViewsToRenderBuffer(
        RenderBuffer& target, const TexturePtr& first, const TexturePtr& second, const BlendState* blend);
    void drawRenderBuffer(ResourceBuffer& target, const RenderBuffer& source);

    Direct3DService* direct3D;
    std::shared_ptr<Platform::Gpu::Shader> shader;
    DrawFunction draw;

private:
    void drawAt(const char* place, const TexturePtr& target, std::initializer_list<TexturePtr> sources,
        const ConstantBufferCommon* constants, const BlendState* blend, const float* blendFactor = nullptr);
};

} // namespace Media
