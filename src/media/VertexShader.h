// A vertex program: a vertex shader and the input layout built from its own signature.
#pragma once

#include "platform/gpu/InputLayout.h"
#include "platform/gpu/Shader.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Media {

class Direct3DService;

class VertexShader {
public:
    VertexShader();

    void loadFromMemory(const uint32_t* code, size_t wordCount);
    void loadEmbedded(const Platform::Gpu::EmbeddedShader& shader);
    // One element per input of the signature, packed one after another.
    void createInputLayout(const uint32_t* code, size_t wordCount);
    // Binds shader and layout unless the cache says this program is bound.
    void bind() const;

    // Components read from the vertex buffer for an input: POSITION and NORMAL with
    // four components read three (the fourth is 1); unknown masks read nothing.
    static uint32_t componentsForInput(const Platform::Gpu::ShaderInput& input);

    Direct3DService* direct3D;
    std::shared_ptr<Platform::Gpu::Shader> shader;
    std::shared_ptr<Platform::Gpu::InputLayout> inputLayout;
};

} // namespace Media
