// Effect::ScriptMovementEngine: what a script movement needs of the script host: run its
// text as a movement and give the number it returns (throwing on any failure).
#pragma once

#include <string>

namespace Effect {

class EffectItemNumber;
class ScriptMovement;
struct RenderContext;
struct SectionPosition;

class ScriptMovementEngine {
public:
    virtual ~ScriptMovementEngine() = default;
    virtual double executeMovement(const ScriptMovement& movement, const EffectItemNumber& item,
        const SectionPosition& position, const RenderContext& context) const = 0;
};

} // namespace Effect
