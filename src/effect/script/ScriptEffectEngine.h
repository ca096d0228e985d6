// Effect::ScriptEffectEngine: what a script effect needs of the script host: run its
// script for one frame on the object image and give back the image it leaves.
#pragma once

#include <memory>

namespace Media {
class ResourceBuffer;
}

namespace Effect {

class ScriptEffect;
struct ScriptResource;
struct VideoContext;

class ScriptEffectEngine {
public:
    virtual ~ScriptEffectEngine() = default;
    // Throws on any failure of the run.
    virtual std::unique_ptr<Media::ResourceBuffer> runEffect(ScriptEffect& effect, VideoContext& context,
        std::unique_ptr<Media::ResourceBuffer> image, float progress) const = 0;
    // The same for a script of its own that the effect carries (typed into an item).
    virtual std::unique_ptr<Media::ResourceBuffer> runScript(ScriptEffect& effect,
        std::shared_ptr<const ScriptResource> script, VideoContext& context,
        std::unique_ptr<Media::ResourceBuffer> image) const = 0;
};

} // namespace Effect
