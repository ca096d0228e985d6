// Plugin::ScriptShaders: the shaders of a script's comment blocks, compiled on first use
// and kept for every later run of the same script text.
#pragma once

#include <memory>
#include <string>

namespace Effect {
struct ScriptResource;
}
namespace Media {
class ComputeShader;
class PixelShader;
} // namespace Media

namespace Plugin {

class ScriptShaders {
public:
    // The pixel shader of that name; null when the script has none (or it did not compile).
    // Runs under the script lock, which guards the cache.
    static Media::PixelShader* pixelShader(const Effect::ScriptResource& script, const std::string& name);
    // The compute shader of that name, the same way.
    static Media::ComputeShader* computeShader(const Effect::ScriptResource& script, const std::string& name);
};

} // namespace Plugin
