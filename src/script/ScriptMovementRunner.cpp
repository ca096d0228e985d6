// One movement value computed by a script.
#include "script/ScriptMovementRunner.h"

#include "effect/script/ScriptMovement.h"
#include "effect/script/ScriptResource.h"
#include "script/ScriptPluginInstance.h"

namespace Plugin {

// Runs one movement script: puts the movement's name, folder and legacy flag into a fresh script
// resource, has the engine create an instance for it and returns the number that instance
// computes.
double ScriptMovementRunner::executeMovement(const Effect::ScriptMovement& movement,
    const Effect::EffectItemNumber& item, const Effect::SectionPosition& position,
    const Effect::RenderContext& context) const
{
    auto script = std::make_shared<Effect::ScriptResource>();
    script->name = movement.scriptName();
    script->folder = movement.scriptFolder();
    script->legacy = movement.legacy();
    // The instance is given addresses of the caller's objects, so these must outlive the run.
    auto run = engine_->createMovementInstance({ &movement, &item, &position }, context, script);
    return run->executeMovement(movement.scriptText());
}

} // namespace Plugin
