// The compiled code of the built-in effects' own shaders and the loads their common
// resources make from it.
#pragma once

#include "media/ShaderTable.h"

namespace Effect {

// The table the build makes from the .hlsl files in the folders of src/builtin.
const Media::ShaderTable& builtinShaderCode();

class BuiltinShaders {
public:
    // Loads the shader of that name (the file name before ".ps.hlsl" or ".cs.hlsl"); a
    // name the build did not embed throws the system's exception naming the place.
    static void load(Media::PixelShader& shader, const char* name, const char* place);
    static void load(Media::ComputeShader& shader, const char* name, const char* place);
};

} // namespace Effect
