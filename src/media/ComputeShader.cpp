// Compute shaders.
#include "media/ComputeShader.h"

#include "foundation/Exception.h"
#include "foundation/Singleton.h"
#include "media/Direct3DService.h"
#include "media/GpuFormat.h"
#include "platform/gpu/Context.h"

namespace Media {

// Loads compute shader code, embedded, given as words or compiled from source, and dispatches it.
// Each way of loading ends in loadFromMemory, which replaces the shader; dispatch then binds it
// through the calling thread's cache and starts the groups. The service may not exist yet at
// construction, so dispatch looks it up when the stored pointer is null.
ComputeShader::ComputeShader()
    : direct3D(System::Singleton<Direct3DService>::findInstance())
{
}

void ComputeShader::loadEmbedded(const Platform::Gpu::EmbeddedShader& embedded)
{
    loadFromMemory(embedded.words, embedded.wordCount);
}

void ComputeShader::loadFromMemory(const uint32_t* code, size_t wordCount)
{
    // Dropped before the creation, so that a load that throws leaves no shader instead of the
    // previous one.
    shader.reset();
    shader = gpuCall("Media::ComputeShader::loadFromMemory", "Direct3D.device->CreateComputeShader",
        [&] { return Platform::Gpu::Shader::create(Platform::Gpu::ShaderStage::Compute, code, wordCount); });
}

void ComputeShader::compileFromMemory(const char* sourceName, const char* source, const char* entryPoint)
{
    const auto code = ShaderCompile::compileFromMemory(sourceName, source, entryPoint, "cs_5_0");
    loadFromMemory(code.data(), code.size());
}

void ComputeShader::dispatch(uint32_t x, uint32_t y, uint32_t z)
{
    if (!shader)
        return; // a failed load leaves no shader: nothing runs
    // A shader made before the service takes the service that runs it.
    Direct3DService& service = direct3D ? *direct3D : Direct3DService::get();
    auto& slots = service.cache();
    auto& context = service.context();
    // The bind is skipped when this thread's cache already holds the serial, so a compute shader
    // set on the context directly would go unnoticed here.
    if (slots.currentComputeShader != shader->serial()) {
        slots.currentComputeShader = shader->serial();
        context.setComputeShader(shader);
    }
    context.dispatch(x, y, z);
}

} // namespace Media
