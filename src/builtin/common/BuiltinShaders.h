// The compiled code of the built-in effects' own shaders and the loads their common
// resources make from it.
#pragma once

#include <initializer_list>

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

    // One shader of a common resource and the name it loads.
    struct Named {
        Named(Media::PixelShader& shader, const char* name);
        Named(Media::ComputeShader& shader, const char* name);
        Media::PixelShader* pixel = nullptr;
        Media::ComputeShader* compute = nullptr;
        const char* name;
    };
    // Loads each shader in turn, as load does; place names the resource that loads them.
    static void load(const char* place, std::initializer_list<Named> shaders);
};

} // namespace Effect
