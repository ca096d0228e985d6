// HLSL to SPIR-V through glslang, with includes confined to one folder.
// The system glslang is built with its HLSL front end; its header hides that API without this.
#ifndef ENABLE_HLSL
#define ENABLE_HLSL 1
#endif
#include "platform/gpu/ShaderCompiler.h"

#include "platform/gpu/GpuError.h"
#include "platform/gpu/Shader.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace Platform::Gpu {

namespace {

// glslang needs its process-wide setup before the first TShader exists. Threads that arrive during
// the first call wait in call_once until the setup is done.
void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

// A stage that matches no case compiles as a pixel shader, so a new ShaderStage value needs its
// own case here.
EShLanguage language(ShaderStage stage)
{
    switch (stage) {
    case ShaderStage::Vertex:
        return EShLangVertex;
    case ShaderStage::Pixel:
        return EShLangFragment;
    case ShaderStage::Compute:
        return EShLangCompute;
    }
    return EShLangFragment;
}

// Resolves #include "name" and <name> only to files inside one folder: a script
// shader must not read files elsewhere on the machine (absolute paths, "..").
class FolderIncluder : public glslang::TShader::Includer {
public:
    explicit FolderIncluder(std::filesystem::path folder)
        : folder_(std::move(folder))
    {
    }

    // Both forms ignore the including file's name and the depth, so a nested include is also
    // looked up from the root folder: "c.hlsl" included by "a/b.hlsl" means c.hlsl in the root,
    // not a/c.hlsl.
    IncludeResult* includeLocal(const char* headerName, const char*, size_t) override { return resolve(headerName); }
    IncludeResult* includeSystem(const char* headerName, const char*, size_t) override { return resolve(headerName); }

    // Frees the pair resolve() allocated. The cast must name the type stored in userData there,
    // and a refused include arrives as null.
    void releaseInclude(IncludeResult* result) override
    {
        if (result != nullptr) {
            delete static_cast<std::string*>(result->userData);
            delete result;
        }
    }

private:
    IncludeResult* resolve(const char* headerName)
    {
        if (folder_.empty())
            return nullptr;
        const std::filesystem::path name(headerName);
        if (name.is_absolute())
            return nullptr;
        std::error_code error;
        const auto root = std::filesystem::weakly_canonical(folder_, error);
        if (error)
            return nullptr;
        // Links and ".." are resolved before the comparison: with root /s/fx, "../x.h" becomes
        // /s/x.h and fails the loop below at "fx" against "x.h".
        const auto file = std::filesystem::weakly_canonical(root / name, error);
        if (error)
            return nullptr;
        // Inside means the folder is a strict prefix of the resolved path, by components.
        auto r = root.begin();
        auto f = file.begin();
        // Going by components keeps /s/fxtra/x.h out of /s/fx, which a comparison of the path text
        // would let in.
        for (; r != root.end(); ++r, ++f) {
            if (f == file.end() || *r != *f)
                return nullptr;
        }
        // Every component matched and none is left, so the name resolved to the folder itself, as
        // "." does.
        if (f == file.end())
            return nullptr;
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return nullptr;
        std::ostringstream text;
        text << in.rdbuf();
        // IncludeResult only points at the text, so the string lives on the heap and travels as
        // userData until releaseInclude().
        auto* content = new std::string(text.str());
        return new IncludeResult(file.string(), content->data(), content->size(), content);
    }

    std::filesystem::path folder_;
};

} // namespace

std::vector<uint32_t> ShaderCompiler::compile(const std::string& source, const Options& options)
{
    initialiseOnce();
    const EShLanguage stage = language(options.stage);
    glslang::TShader shader(stage);
    // The shader keeps these pointers instead of copying the text, so source, options and the
    // three locals must outlive parse().
    const char* text = source.c_str();
    const int length = static_cast<int>(source.size());
    const char* name = options.sourceName.c_str();
    shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
    shader.setEntryPoint(options.entryPoint.c_str());
    shader.setSourceEntryPoint(options.entryPoint.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1();
    shader.setHlslIoMapping(true);
    shader.setAutoMapLocations(true);
    // In a pixel shader SV_Position.w is w in Direct3D but 1/w in Vulkan; this makes the generated
    // code invert it.
    shader.setDxPositionW(true);
    // With these bases t3, s3, b3 and u3 become bindings 3, 203, 403 and 603. The classes stay
    // apart only while register numbers are below 200.
    shader.setShiftBinding(glslang::EResTexture, RegisterShift::texture);
    shader.setShiftBinding(glslang::EResSampler, RegisterShift::sampler);
    shader.setShiftBinding(glslang::EResUbo, RegisterShift::constantBuffer);
    // HLSL numbers all its u registers in one space, so the three resource kinds that can come
    // from them share one base.
    shader.setShiftBinding(glslang::EResUav, RegisterShift::unorderedAccess);
    shader.setShiftBinding(glslang::EResSsbo, RegisterShift::unorderedAccess);
    shader.setShiftBinding(glslang::EResImage, RegisterShift::unorderedAccess);

    // EShMsgHlslOffsets packs constant buffers by HLSL rules: a float3 after a float starts at
    // byte 4, where std140 would put it at 16.
    const auto messages
        = static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslOffsets);
    FolderIncluder includer(options.includeFolder);
    if (!shader.parse(GetDefaultResources(), 100, false, messages, includer))
        throw CompileError(shader.getInfoLog());
    // A successful parse can still leave warnings in the log. When they don't count as errors they
    // are dropped here.
    const std::string warnings = shader.getInfoLog();
    if (options.warningsAreErrors && warnings.find("WARNING") != std::string::npos)
        throw CompileError(warnings);

    // Declared after the shader so that it is destroyed first, as glslang requires.
    glslang::TProgram program;
    program.addShader(&shader);
    // mapIO() works on the linked stages and applies the binding shifts and automatic locations
    // set above, so it runs only once link() succeeds.
    if (!program.link(messages) || !program.mapIO())
        throw CompileError(program.getInfoLog());

    std::vector<uint32_t> spirv;
    spv::SpvBuildLogger logger;
    glslang::SpvOptions spvOptions;
    spvOptions.validate = false;
    glslang::GlslangToSpv(*program.getIntermediate(stage), spirv, &logger, &spvOptions);
    const std::string spvMessages = logger.getAllMessages();
    if (spirv.empty())
        throw CompileError(spvMessages.empty() ? "no code generated" : spvMessages);
    return spirv;
}

} // namespace Platform::Gpu
