// Lookup of the built-in effects' embedded shaders.
#include "effect/builtin/BuiltinShaders.h"

#include "foundation/Exception.h"
#include "media/ComputeShader.h"
#include "media/PixelShader.h"
#include "platform/gpu/GpuError.h"

namespace Effect {

namespace {
// Looks up an embedded shader by name and stage, then hands it to the shader object to load. Both
// load overloads share this lookup, and the type of their shader argument decides the stage.
const Platform::Gpu::EmbeddedShader& find(const char* name, Platform::Gpu::ShaderStage stage, const char* place)
{
    try {
        return Platform::Gpu::findEmbeddedShader(builtinShaderCode(), name, stage);
    } catch (const Platform::Gpu::GpuError& e) {
        // Only lookup errors are converted to carry the place; an exception from loadEmbedded
        // leaves load as it is.
        throw System::Exception::fromCode(e.call().c_str(), place, e.code(), e.text().c_str());
    }
}
} // namespace

void BuiltinShaders::load(Media::PixelShader& shader, const char* name, const char* place)
{
    shader.loadEmbedded(find(name, Platform::Gpu::ShaderStage::Pixel, place));
}

void BuiltinShaders::load(Media::ComputeShader& shader, const char* name, const char* place)
{
    shader.loadEmbedded(find(name, Platform::Gpu::ShaderStage::Compute, place));
}

} // namespace Effect
