// Lookup of the built-in effects' embedded shaders.
#include "builtin/common/BuiltinShaders.h"

namespace Effect {

void BuiltinShaders::load(Media::PixelShader& shader, const char* name, const char* place)
{
    Media::loadShader(shader, builtinShaderCode(), name, place);
}

void BuiltinShaders::load(Media::ComputeShader& shader, const char* name, const char* place)
{
    Media::loadShader(shader, builtinShaderCode(), name, place);
}

// Keeps the address of the caller's shader, not a copy, so the shader must outlive the list; load
// writes the result through it.
BuiltinShaders::Named::Named(Media::PixelShader& shader, const char* name)
    : pixel(&shader)
    , name(name)
{
}

BuiltinShaders::Named::Named(Media::ComputeShader& shader, const char* name)
    : compute(&shader)
    , name(name)
{
}

void BuiltinShaders::load(const char* place, std::initializer_list<Named> shaders)
{
    for (const Named& shader : shaders) {
        // Which pointer is set tells the two kinds apart. Each constructor sets just one, so
        // without a pixel shader the compute pointer can be dereferenced unchecked; a further kind
        // of shader would need its own branch here.
        if (shader.pixel)
            load(*shader.pixel, shader.name, place);
        else
            load(*shader.compute, shader.name, place);
    }
}

} // namespace Effect
