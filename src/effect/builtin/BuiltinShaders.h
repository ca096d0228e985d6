// The compiled code of the built-in effects' own shaders and the loads their common
// resources make from it.
#pragma once

#include <vector>

#include "platform/gpu/EmbeddedShader.h"

namespace Media {
class PixelShader;
class ComputeShader;
} // namespace Media

namespace Effect {

// The table the build makes from src/effect/builtin/shaders/*.hlsl.
const std::vector<Platform::Gpu::EmbeddedShader>& builtinShaderCode();

class BuiltinShaders {
public:
    // Loads the shader of that name (the file name before ".ps.hlsl" or ".cs.hlsl"); a
    // name the build did not embed throws the system's exception naming the place.
    static void load(Media::PixelShader& shader, const char* name, const char* place);
    static void load(Media::ComputeShader& shader, const char* name, const char* place);
};

} // namespace Effect
