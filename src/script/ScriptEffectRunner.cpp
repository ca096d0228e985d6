// One frame of a script effect: the object image in, the script's image out.
#include "script/ScriptEffectRunner.h"

#include "effect/context/VideoContext.h"
#include "effect/script/ScriptEffect.h"
#include "media/ResourceBuffer.h"
#include "script/ScriptPluginInstance.h"

namespace Plugin {

// Runs a script on an object image and hands the resulting image back. Both methods create a run
// on the shared engine, move the image into it, execute the script text and take the image out
// again. runEffect uses the effect's own script and also passes its parameters and the progress,
// which have to be set before execution; runScript takes the script from the caller and passes
// neither.
std::unique_ptr<Media::ResourceBuffer> ScriptEffectRunner::runEffect(Effect::ScriptEffect& effect,
    Effect::VideoContext& context, std::unique_ptr<Media::ResourceBuffer> image, float progress) const
{
    const auto& script = effect.resource()->script;
    auto run = engine_->createEffectInstance(&effect, context, script, false);
    run->setResourceBuffer(std::move(image));
    run->setScriptParameters(effect.scriptParameters(context));
    run->progress = progress;
    run->executeEffect(script->text);
    return run->takeResourceBuffer();
}

std::unique_ptr<Media::ResourceBuffer> ScriptEffectRunner::runScript(Effect::ScriptEffect& effect,
    std::shared_ptr<const Effect::ScriptResource> script, Effect::VideoContext& context,
    std::unique_ptr<Media::ResourceBuffer> image) const
{
    auto run = engine_->createEffectInstance(&effect, context, script, false);
    run->setResourceBuffer(std::move(image));
    run->executeEffect(script->text);
    return run->takeResourceBuffer();
}

} // namespace Plugin
