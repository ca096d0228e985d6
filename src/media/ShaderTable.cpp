// Loads of embedded shaders by name.
#include "media/ShaderTable.h"

#include "media/ComputeShader.h"
#include "media/GpuFormat.h"
#include "media/PixelShader.h"
#include "media/VertexShader.h"

namespace Media {

namespace {
// Finds an embedded shader by name and stage and loads it into a shader object. The loadShader()
// overloads differ in the stage they ask for, which follows from the type of the shader argument.
const Platform::Gpu::EmbeddedShader& find(
    const ShaderTable& table, const char* name, Platform::Gpu::ShaderStage stage, const char* place)
{
    // The explicit return type makes the lambda return a reference; a deduced one would return a
    // copy of the entry.
    return gpuCall(place, [&]() -> const Platform::Gpu::EmbeddedShader& {
        return Platform::Gpu::findEmbeddedShader(table, name, stage);
    });
}
} // namespace

void loadShader(PixelShader& shader, const ShaderTable& table, const char* name, const char* place)
{
    shader.loadEmbedded(find(table, name, Platform::Gpu::ShaderStage::Pixel, place));
}

void loadShader(VertexShader& shader, const ShaderTable& table, const char* name, const char* place)
{
    shader.loadEmbedded(find(table, name, Platform::Gpu::ShaderStage::Vertex, place));
}

void loadShader(ComputeShader& shader, const ShaderTable& table, const char* name, const char* place)
{
    shader.loadEmbedded(find(table, name, Platform::Gpu::ShaderStage::Compute, place));
}

} // namespace Media
