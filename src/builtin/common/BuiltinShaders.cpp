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

} // namespace Effect
