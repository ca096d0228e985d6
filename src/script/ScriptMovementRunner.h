// Plugin::ScriptMovementRunner: runs script movements on one engine of the host.
#pragma once

#include <memory>

#include "effect/script/ScriptMovementEngine.h"

namespace Plugin {

// Adapts one script engine to the movement interface of the effect side, so a caller that knows
// only Effect::ScriptMovementEngine can evaluate script movements.
class ScriptPlugin;

class ScriptMovementRunner : public Effect::ScriptMovementEngine {
public:
    explicit ScriptMovementRunner(std::shared_ptr<ScriptPlugin> engine)
        : engine_(std::move(engine))
    {
    }
    double executeMovement(const Effect::ScriptMovement& movement, const Effect::EffectItemNumber& item,
        const Effect::SectionPosition& position, const Effect::RenderContext& context) const override;

private:
    // Shared ownership: the engine lives at least as long as this runner.
    std::shared_ptr<ScriptPlugin> engine_;
};

} // namespace Plugin
