// A shader compiled to SPIR-V when the program was built, embedded as words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform::Gpu {

enum class ShaderStage { Vertex, Pixel, Compute };

struct EmbeddedShader {
    const char* name;
    ShaderStage stage;
    const uint32_t* words;
    size_t wordCount;
};

// Finds a shader by name and stage in a table made by the build; throws GpuError when missing.
const EmbeddedShader& findEmbeddedShader(const std::vector<EmbeddedShader>& table, const char* name, ShaderStage stage);

// The layer's own shaders (format passes).
const std::vector<EmbeddedShader>& layerShaderCode();

} // namespace Platform::Gpu
