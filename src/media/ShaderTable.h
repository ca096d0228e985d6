// The tables of shaders that the build compiles and embeds into a library, and the
// loads of one shader by name from them.
#pragma once

#include <vector>

#include "platform/gpu/EmbeddedShader.h"

namespace Media {

class ComputeShader;
class PixelShader;
class VertexShader;

using ShaderTable = std::vector<Platform::Gpu::EmbeddedShader>;

// Loads the shader of that name and of the shader's kind from the table; a name the
// build did not embed throws the system's exception naming place.
void loadShader(PixelShader& shader, const ShaderTable& table, const char* name, const char* place);
void loadShader(VertexShader& shader, const ShaderTable& table, const char* name, const char* place);
void loadShader(ComputeShader& shader, const ShaderTable& table, const char* name, const char* place);

} // namespace Media
