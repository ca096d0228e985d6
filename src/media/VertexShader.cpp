// Vertex programs and their input layouts.
#include "media/VertexShader.h"

#include "foundation/Exception.h"
#include "foundation/Singleton.h"
#include "media/Direct3DService.h"
#include "media/GpuFormat.h"
#include "media/ShaderCompile.h"
#include "platform/gpu/Context.h"

#include <cstring>

namespace Media {

// Creates a vertex program from code words, derives its input layout from the inputs reflected out
// of the same code, and binds the two as a pair. Both loaders end in loadFromMemory, and bind does
// nothing until a load has succeeded.
VertexShader::VertexShader()
    : direct3D(System::Singleton<Direct3DService>::findInstance())
{
}

void VertexShader::loadEmbedded(const Platform::Gpu::EmbeddedShader& embedded)
{
    loadFromMemory(embedded.words, embedded.wordCount);
}

void VertexShader::loadFromMemory(const uint32_t* code, size_t wordCount)
{
    // Dropped first, so a creation that throws leaves no old program for bind to use.
    shader.reset();
    shader = gpuCall("Media::VertexShader::loadFromMemory", "Direct3D.device->CreateVertexShader",
        [&] { return Platform::Gpu::Shader::create(Platform::Gpu::ShaderStage::Vertex, code, wordCount); });
    createInputLayout(code, wordCount);
}

// The highest used bit of the mask decides: reading only y (mask 2) still takes two components,
// because x lies before it.
uint32_t VertexShader::componentsForInput(const Platform::Gpu::ShaderInput& input)
{
    if (input.type == Platform::Gpu::ComponentType::Unknown)
        return 0;
    const uint32_t mask = input.mask;
    if (mask == 1)
        return 1;
    if (mask == 2 || mask == 3)
        return 2;
    if (mask >= 4 && mask <= 7)
        return 3;
    if (mask >= 8 && mask <= 15) {
        // The vertex structs store positions and normals as three floats, even where the program
        // declares four.
        const bool threeOnly = input.semantic.rfind("POSITION", 0) == 0 || input.semantic.rfind("NORMAL", 0) == 0;
        return threeOnly ? 3 : 4;
    }
    return 0;
}

void VertexShader::createInputLayout(const uint32_t* code, size_t wordCount)
{
    const auto inputs = ShaderCompile::getShaderReflection(code, wordCount);
    std::vector<Platform::Gpu::VertexElement> elements;
    uint32_t offset = 0;
    for (const auto& input : inputs) {
        if (input.systemValue)
            continue;
        Platform::Gpu::VertexElement element;
        element.location = input.location;
        element.type = input.type;
        element.components = componentsForInput(input);
        element.offset = offset;
        // Elements are packed without gaps in reflection order, which must match the vertex
        // struct: a position of 3 and a colour of 4 components land at 0 and 12, 28 bytes in all
        // like XYZ_COL.
        offset += 4 * element.components;
        elements.push_back(element);
    }
    inputLayout = Platform::Gpu::InputLayout::create(std::move(elements));
}

void VertexShader::bind() const
{
    if (!shader)
        return; // a failed load leaves no program to bind
    auto& slots = direct3D->cache();
    // The cache remembers the last bound program by serial, and the layout is set along with it,
    // so one comparison covers both.
    if (slots.currentVertexProgram != shader->serial()) {
        slots.currentVertexProgram = shader->serial();
        auto& context = direct3D->context();
        context.setVertexShader(shader);
        context.setInputLayout(inputLayout);
    }
}

} // namespace Media
