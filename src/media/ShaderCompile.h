// Compiling HLSL text at run time and reflecting compiled code.
#pragma once

#include "platform/gpu/Shader.h"

#include <cstdint>
#include <vector>

namespace Media {

class ShaderCompile {
public:
    // Compiles source for target ("vs_5_0", "ps_5_0" or "cs_5_0"); warnings fail the
    // compile like errors, and the compiler's message becomes the exception's note.
    // #include resolves only inside the folder of sourceName (when it names a file
    // in a folder); a shader given without a folder cannot include anything.
    static std::vector<uint32_t> compileFromMemory(
        const char* sourceName, const char* source, const char* entryPoint, const char* target);

    // The input signature of compiled code, in declaration order.
    static std::vector<Platform::Gpu::ShaderInput> getShaderReflection(const uint32_t* code, size_t wordCount);
};

} // namespace Media
