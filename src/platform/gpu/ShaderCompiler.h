// Compiles HLSL text to SPIR-V with glslang's HLSL front end, with the same
// register layout as the build's embedded shaders.
#pragma once

#include "platform/gpu/EmbeddedShader.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Platform::Gpu {

class ShaderCompiler {
public:
    struct Options {
        ShaderStage stage = ShaderStage::Pixel;
        std::string entryPoint = "main";
        std::string sourceName; // shown in the compiler's messages
        std::filesystem::path includeFolder; // #include resolves only inside it; empty = no includes
        bool warningsAreErrors = true;
    };

    // Throws CompileError with the compiler's message (errors, or warnings when
    // they count as errors).
    static std::vector<uint32_t> compile(const std::string& source, const Options& options);
};

} // namespace Platform::Gpu
