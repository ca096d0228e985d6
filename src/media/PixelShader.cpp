// Pixel shaders and their full-screen draws.
#include "media/PixelShader.h"

#include "foundation/Exception.h"
#include "foundation/Singleton.h"
#include "media/BlendStateList.h"
#include "media/ConstantBuffer.h"
#include "media/Direct3DService.h"
#include "media/DrawPass.h"
#include "media/GpuFormat.h"
#include "media/RasterizerStateList.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/ShaderSet.h"
#include "platform/gpu/Context.h"

#include <cstring>
#include <strings.h>

namespace Media {

namespace {

// Semantics compare without case, as HLSL itself treats them (the compiler hands
// them on in capitals).
bool startsWith(const std::string& text, const char* prefix)
{
    // Only the prefix's length is compared, so "TEXCOORD" also matches a name with an index after
    // it; a shorter text does not match.
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

bool isFloatPosition(const Platform::Gpu::ShaderInput& input)
{
    return startsWith(input.semantic, "SV_Position") && input.type == Platform::Gpu::ComponentType::Float;
}

// Draws one quad over the target that is already bound. Without a shader it returns before
// touching any state.
void fullScreenDraw(PixelShader* self, const Platform::Gpu::BlendState* blend, const float* blendFactor, bool textured)
{
    if (!self->shader)
        return;
    auto& direct3D = *self->direct3D;
    direct3D.bindRasterizerState(System::Singleton<Shader::RasterizerStateList>::getInstance().get(0));
    // A null blend means the replace state here, so a blend left by an earlier draw cannot leak
    // in.
    direct3D.bindBlendState(blend != nullptr
            ? blend
            : System::Singleton<Shader::BlendStateList>::getInstance().get(Shader::BlendStateList::replace),
        blendFactor);
    // The vertex program and the quad must be chosen by the same flag, since the program reads the
    // vertex layout of its own quad.
    auto& set = System::Singleton<Shader::ShaderSet>::getInstance();
    (textured ? set.fullScreenProgramUv : set.fullScreenProgram).bind();
    self->bind();
    direct3D.drawVertexBuffer(textured ? set.fullScreenQuadUv : set.fullScreenQuad);
}

} // namespace

// draw starts as a function that does nothing, so it can be called before a load and on shaders
// whose inputs no full-screen quad supplies.
PixelShader::PixelShader()
    : direct3D(System::Singleton<Direct3DService>::findInstance())
    , draw([](PixelShader*, const Platform::Gpu::BlendState*, const float*) {})
{
}

void PixelShader::loadEmbedded(const Platform::Gpu::EmbeddedShader& embedded)
{
    loadFromMemory(embedded.words, embedded.wordCount);
}

// The path every load ends in: creates the GPU shader, then reads the same code again to choose
// the draw function that fits its inputs.
void PixelShader::loadFromMemory(const uint32_t* code, size_t wordCount)
{
    // Dropped first, so if creation throws, the object holds no shader rather than the previous
    // one, and bind and the full-screen draws do nothing.
    shader.reset();
    shader = gpuCall("Media::PixelShader::loadFromMemory", "Direct3D.device->CreatePixelShader",
        [&] { return Platform::Gpu::Shader::create(Platform::Gpu::ShaderStage::Pixel, code, wordCount); });
    selectDrawFunction(code, wordCount);
}

// Compiles for the ps_5_0 profile and loads the resulting words; the code buffer need only last
// until loadFromMemory returns.
void PixelShader::compileFromMemory(const char* sourceName, const char* source, const char* entryPoint)
{
    const auto code = ShaderCompile::compileFromMemory(sourceName, source, entryPoint, "ps_5_0");
    loadFromMemory(code.data(), code.size());
}

// Chooses draw from the inputs left after a leading float position: none gives the plain quad, a
// single float TEXCOORD the quad with texture coordinates. Any other set leaves draw as it was,
// which is the empty function on a new object.
void PixelShader::selectDrawFunction(const uint32_t* code, size_t wordCount)
{
    auto inputs = getShaderReflection(code, wordCount);
    // The compiler drops inputs the shader never reads, so an unread SV_Position is
    // simply missing; one that is there must come first.
    if (!inputs.empty() && isFloatPosition(inputs[0]))
        inputs.erase(inputs.begin());
    // A position still in the list is either not first or not a float, and neither quad is used
    // for such a shader.
    for (const auto& input : inputs) {
        if (startsWith(input.semantic, "SV_Position"))
            return;
    }
    if (inputs.empty()) {
        // The function captures nothing and gets the shader as an argument, so it does not depend
        // on this object's address.
        draw = [](PixelShader* self, const Platform::Gpu::BlendState* blend, const float* factor) {
            fullScreenDraw(self, blend, factor, false);
        };
    } else if (inputs.size() == 1 && startsWith(inputs[0].semantic, "TEXCOORD")
        && inputs[0].type == Platform::Gpu::ComponentType::Float) {
        draw = [](PixelShader* self, const Platform::Gpu::BlendState* blend, const float* factor) {
            fullScreenDraw(self, blend, factor, true);
        };
    }
}

// Skips the context call when the cache says this shader is already set. Shaders are told apart by
// serial number, so code that sets a pixel shader on the context by another route must keep the
// cache in step, or a needed bind is skipped here.
void PixelShader::bind()
{
    if (!shader)
        return; // a failed load leaves no shader to bind
    auto& slots = direct3D->cache();
    if (slots.currentPixelShader != shader->serial()) {
        slots.currentPixelShader = shader->serial();
        direct3D->context().setPixelShader(shader);
    }
}

// Describes the draw as a DrawPass instead of going through draw, so it does not depend on the
// function chosen at load. The named draw methods below all reach it through drawAt.
void PixelShader::drawTextures(const TexturePtr& target, std::initializer_list<TexturePtr> sources,
    const ConstantBufferCommon* constants, const Platform::Gpu::BlendState* blend, const float* blendFactor)
{
    DrawPass pass { .target = target, .blend = blend, .blendFactor = blendFactor, .pixelShader = this };
    int slot = 0;
    // Slots follow the list order from 0, so the first source is the shader's t0 and the second
    // its t1.
    for (const auto& source : sources)
        pass.textures.push_back({ slot++, source });
    // Constants are optional; when given they take slot 0, and the pass keeps only a pointer to
    // them.
    if (constants != nullptr)
        pass.boundConstants = { { 0, constants } };
    runDrawPassUnchecked(pass);
}

// Runs drawTextures inside gpuCall under the name of the calling method, so place should match the
// method that passes it.
void PixelShader::drawAt(const char* place, const TexturePtr& target, std::initializer_list<TexturePtr> sources,
    const ConstantBufferCommon* constants, const BlendState* blend, const float* blendFactor)
{
    gpuCall(place, [&] { drawTextures(target, sources, constants, blend, blendFactor); });
}

// Binds no textures: the output depends on the constants and the shader alone.
void PixelShader::drawConstant(ResourceBuffer& target, const ConstantBufferCommon& constants, const BlendState* blend)
{
    drawAt("Media::PixelShader::drawConstant", target.getTexture(), {}, &constants, blend);
}

void PixelShader::drawResourceWithConstant(ResourceBuffer& target, const ResourceBuffer& source,
    const ConstantBufferCommon& constants, const BlendState* blend)
{
    drawAt("Media::PixelShader::drawResourceWithConstant", target.getTexture(), { source.getTexture() }, &constants,
        blend);
}

void PixelShader::drawToRenderBufferWithConstant(
    RenderBuffer& target, const ResourceBuffer& source, const ConstantBufferCommon& constants, const BlendState* blend)
{
    drawAt("Media::PixelShader::drawToRenderBufferWithConstant", target.getTexture(), { source.getTexture() },
        &constants, blend);
}

// Passes the blend factor and no constants, so a weight reaches the blend unit rather than the
// shader. It matters only if the blend state uses the factor.
void PixelShader::drawToRenderBufferBlendFactor(
    RenderBuffer& target, const ResourceBuffer& source, const float* blendFactor, const BlendState* blend)
{
    drawAt("Media::PixelShader::drawToRenderBufferBlendFactor", target.getTexture(), { source.getTexture() }, nullptr,
        blend, blendFactor);
}

void PixelShader::drawResource(ResourceBuffer& target, const ResourceBuffer& source, const BlendState* blend)
{
    drawAt("Media::PixelShader::drawResource", target.getTexture(), { source.getTexture() }, nullptr, blend);
}

void PixelShader::drawToRenderBufferPlain(RenderBuffer& target, const ResourceBuffer& source)
{
    drawAt(
        "Media::PixelShader::drawToRenderBufferPlain", target.getTexture(), { source.getTexture() }, nullptr, nullptr);
}

// The order of first and second matters, as they become texture slots 0 and 1.
void PixelShader::drawResource2(
    ResourceBuffer& target, const ResourceBuffer& first, const ResourceBuffer& second, const BlendState* blend)
{
    drawAt("Media::PixelShader::drawResource2", target.getTexture(), { first.getTexture(), second.getTexture() },
        nullptr, blend);
}

void PixelShader::drawToRenderBuffer2(
    RenderBuffer& target, const ResourceBuffer& first, const ResourceBuffer& second, const BlendState* blend)
{
    drawAt("Media::PixelShader::drawToRenderBuffer2", target.getTexture(), { first.getTexture(), second.getTexture() },
        nullptr, blend);
}

// Takes the texture itself instead of a ResourceBuffer, for callers that hold only a view.
void PixelShader::drawViewToRenderBuffer(RenderBuffer& target, const TexturePtr& view, const BlendState* blend)
{
    drawAt("Media::PixelShader::drawViewToRenderBuffer", target.getTexture(), { view }, nullptr, blend);
}

void PixelShader::drawViewsToRenderBuffer(
    RenderBuffer& target, const TexturePtr& first, const TexturePtr& second, const BlendState* blend)
{
    drawAt("Media::PixelShader::drawViewsToRenderBuffer", target.getTexture(), { first, second }, nullptr, blend);
}

// The opposite direction to the methods above: the render buffer is the source and the image the
// target, so the two must not share a texture.
void PixelShader::drawRenderBuffer(ResourceBuffer& target, const RenderBuffer& source)
{
    drawAt("Media::PixelShader::drawRenderBuffer", target.getTexture(), { source.getTexture() }, nullptr, nullptr);
}

} // namespace Media
