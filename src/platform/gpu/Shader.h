// One shader stage made from SPIR-V (HLSL compiled by glslang), converted to GLSL
// 4.50 by SPIRV-Cross and linked as a separable program, with the reflection of
// its input signature and of the registers it uses.
//
// Register mapping: HLSL b# is uniform buffer binding #, t# a texture slot, s# a
// sampler slot, u# image unit #. A texture read through a sampler is bound to a
// texture unit together with the sampler object of its s register.
#pragma once

#include "platform/gpu/EmbeddedShader.h"
#include "platform/gpu/InputLayout.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform::Gpu {

// Registers inside the SPIR-V: each HLSL register class is shifted by its own base
// so the classes never share a binding (the build and the run-time compiler agree).
namespace RegisterShift {
constexpr uint32_t texture = 0;
constexpr uint32_t sampler = 200;
constexpr uint32_t constantBuffer = 400;
constexpr uint32_t unorderedAccess = 600;
} // namespace RegisterShift

struct ShaderInput {
    std::string semantic; // as HLSL gives it (upper case), without the trailing index
    uint32_t semanticIndex = 0;
    ComponentType type = ComponentType::Unknown;
    uint32_t components = 0; // 1 to 4
    uint32_t mask = 0; // component mask: (1 << components) - 1
    bool systemValue = false;
    uint32_t location = 0; // for inputs that are not system values
};

struct TextureBinding {
    uint32_t unit; // GL texture unit
    uint32_t textureSlot; // t register
    int samplerSlot; // s register, -1 when the texture is only loaded
};

struct ImageBinding {
    uint32_t unit; // u register = image unit
    uint32_t format; // GL image format the shader declares
};

class Shader {
public:
    // Throws GpuError when SPIRV-Cross or the GL compiler refuses the code.
    static std::shared_ptr<Shader> create(ShaderStage stage, const uint32_t* words, size_t wordCount);
    static std::shared_ptr<Shader> create(const EmbeddedShader& shader);
    // The input signature of SPIR-V code in declaration order, without making a shader.
    static std::vector<ShaderInput> reflectInputs(const uint32_t* words, size_t wordCount);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    uint32_t program() const { return program_; }
    uint64_t serial() const { return serial_; }
    const std::vector<TextureBinding>& textures() const { return textures_; }
    const std::vector<ImageBinding>& images() const { return images_; }
    // Pixel shaders are linked again, on first use, for two kinds of draw that GL
    // cannot express with the same program.
    enum class Variant {
        Plain,
        DualSource, // SV_Target1 is the second colour of target 0 (blending with it)
        AlphaToRed, // drawing into a mask, which GL keeps in the red channel
    };
    uint32_t program(Variant variant) const;

private:
    Shader() = default;
    std::string convert(const std::vector<uint32_t>& words, Variant variant);
    static uint32_t link(ShaderStage stage, const std::string& glsl);

    ShaderStage stage_ = ShaderStage::Pixel;
    uint32_t program_ = 0;
    uint64_t serial_ = 0;
    std::vector<ShaderInput> inputs_;
    std::vector<TextureBinding> textures_;
    std::vector<ImageBinding> images_;
    std::string glsl_;
    std::vector<uint32_t> words_; // pixel shaders: kept for the dual-source variant
    mutable std::mutex variantMutex_;
    mutable uint32_t variantPrograms_[3] = {};
};

} // namespace Platform::Gpu
