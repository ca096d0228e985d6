// Run-time HLSL compiles of script shaders.
#include "media/ShaderCompile.h"

#include "foundation/Exception.h"
#include "media/GpuFormat.h"
#include "platform/gpu/ShaderCompiler.h"

#include <cstring>
#include <filesystem>

namespace Media {

// Picks a shader stage from the target string, compiles HLSL text for that stage and turns a
// compile error into the system's exception. A second function reads the input signature out of
// the compiled words. Both do their work inside gpuCall().
std::vector<uint32_t> ShaderCompile::compileFromMemory(
    const char* sourceName, const char* source, const char* entryPoint, const char* target)
{
    constexpr const char* place = "Media::ShaderCompile::compileFromMemory";
    Platform::Gpu::ShaderCompiler::Options options;
    // The first three characters decide: "vs_5_0" gives Vertex, and a target with neither prefix
    // is compiled as a pixel shader.
    if (std::strncmp(target, "vs_", 3) == 0)
        options.stage = Platform::Gpu::ShaderStage::Vertex;
    else if (std::strncmp(target, "cs_", 3) == 0)
        options.stage = Platform::Gpu::ShaderStage::Compute;
    else
        options.stage = Platform::Gpu::ShaderStage::Pixel;
    options.entryPoint = entryPoint;
    options.sourceName = sourceName != nullptr ? sourceName : "";
    // For "shaders/a.hlsl" this is "shaders"; a bare file name gives an empty path.
    options.includeFolder = std::filesystem::path(options.sourceName).parent_path();
    options.warningsAreErrors = true;
    return gpuCall(place, "D3DCompile", [&] {
        try {
            return Platform::Gpu::ShaderCompiler::compile(source, options);
        } catch (const Platform::Gpu::CompileError& e) {
            // An error without text is reported by its code instead, so the exception still says
            // something.
            if (e.text().empty())
                throw System::Exception::fromCode("D3DCompile", place, e.code(), "no message");
            throw System::Exception(place, "D3DCompile() failed", e.text().c_str());
        }
    });
}

std::vector<Platform::Gpu::ShaderInput> ShaderCompile::getShaderReflection(const uint32_t* code, size_t wordCount)
{
    return gpuCall("Media::ShaderCompile::getShaderReflection", "D3DReflect",
        [&] { return Platform::Gpu::Shader::reflectInputs(code, wordCount); });
}

} // namespace Media
