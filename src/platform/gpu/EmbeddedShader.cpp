// Look-up in the tables of embedded shaders.
#include "platform/gpu/EmbeddedShader.h"

#include "platform/gpu/GpuError.h"

#include <cstring>
#include <string>

namespace Platform::Gpu {

// Scans the table from the front and returns a reference into it, so the table must outlive the
// result; name and stage must both match, first match wins.
const EmbeddedShader& findEmbeddedShader(const std::vector<EmbeddedShader>& table, const char* name, ShaderStage stage)
{
    for (const auto& shader : table) {
        if (shader.stage == stage && std::strcmp(shader.name, name) == 0)
            return shader;
    }
    throw GpuError("findEmbeddedShader", -1, std::string("no built-in shader named ") + name);
}

} // namespace Platform::Gpu
