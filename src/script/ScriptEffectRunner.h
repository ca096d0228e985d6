// Plugin::ScriptEffectRunner: runs script effects on one engine of the host.
#pragma once

#include <memory>

#include "effect/script/ScriptEffectEngine.h"

namespace Plugin {

// Adapts a script engine to the interface through which script effects are run. The runner holds
// the engine and takes ownership of the image for the length of a call.
class ScriptPlugin;

class ScriptEffectRunner : public Effect::ScriptEffectEngine {
public:
    // Takes a share in the engine, which therefore lives at least as long as this runner.
    explicit ScriptEffectRunner(std::shared_ptr<ScriptPlugin> engine)
        : engine_(std::move(engine))
    {
    }
    std::unique_ptr<Media::ResourceBuffer> runEffect(Effect::ScriptEffect& effect, Effect::VideoContext& context,
        std::unique_ptr<Media::ResourceBuffer> image, float progress) const override;
    // Runs a script given by the caller in the setting of the effect, without the effect's
    // parameters.
    std::unique_ptr<Media::ResourceBuffer> runScript(Effect::ScriptEffect& effect,
        std::shared_ptr<const Effect::ScriptResource> script, Effect::VideoContext& context,
        std::unique_ptr<Media::ResourceBuffer> image) const override;

private:
    std::shared_ptr<ScriptPlugin> engine_;
};

} // namespace Plugin
