// The parts of a script run that do not depend on the engine.
#include "script/ScriptPluginInstance.h"

#include "effect/context/VideoContext.h"
#include "effect/script/ScriptResource.h"
#include "foundation/Exception.h"
#include "foundation/StringHelper.h"
#include "media/ResourceBuffer.h"
#include "script/ScriptPixels.h"

namespace Plugin {

namespace {

// Only the thread holding the script lock touches these.
ScriptPluginInstance* currentInstance = nullptr;
// Set and restored together with currentInstance, so that the two describe the same run.
LuaModule* currentLuaModule = nullptr;

} // namespace

// Keeps plain pointers to the context, video target and effect, which must outlive the run. The
// run does not become current until makeCurrent().
ScriptPluginInstance::ScriptPluginInstance(const Effect::RenderContext& context, Effect::VideoContext* videoTarget,
    Effect::EffectBase* effect, const MovementRun& movement, std::shared_ptr<const Effect::ScriptResource> script)
    : context_(&context)
    , videoTarget_(videoTarget)
    , effect_(effect)
    , movement_(movement)
    , script_(std::move(script))
{
    // Replacing a null script with an empty one lets the other methods use script_ without a test.
    if (!script_)
        script_ = std::make_shared<Effect::ScriptResource>();
}

ScriptPluginInstance::~ScriptPluginInstance() { restoreCurrent(); }

void ScriptPluginInstance::restoreCurrent()
{
    // Makes a second call harmless: after an explicit restore, the destructor does nothing.
    if (!current_)
        return;
    currentInstance = previousInstance_;
    currentLuaModule = previousModule_;
    current_ = false;
}

void ScriptPluginInstance::makeCurrent(LuaModule& module)
{
    // Saves the outer run, so runs can nest: if B starts inside A, ending B makes A current again.
    // Runs must therefore end in reverse order, and a run must not be made current twice without a
    // restore between, or it would save itself as its predecessor.
    previousInstance_ = currentInstance;
    previousModule_ = currentLuaModule;
    currentInstance = this;
    currentLuaModule = &module;
    current_ = true;
}

ScriptPluginInstance* ScriptPluginInstance::current() { return currentInstance; }

LuaModule* ScriptPluginInstance::currentModule() { return currentLuaModule; }

void ScriptPluginInstance::resumeCurrent(ScriptPluginInstance* instance, LuaModule* module)
{
    // Only switches the pair; what each run saved for its own restore is untouched.
    currentInstance = instance;
    currentLuaModule = module;
}

Effect::EffectBase* ScriptPluginInstance::getEffect() const
{
    if (!effect_)
        throw System::Exception("Plugin::ScriptPluginInstance::getEffect", "not effect script.");
    return effect_;
}

std::wstring ScriptPluginInstance::scriptFilePath(const std::string& name) const
{
    // A name starting with a slash is taken as absolute; any other is relative to the script's
    // folder, so "a.lua" in "/scripts" gives "/scripts/a.lua".
    const std::wstring wide = System::toWide(name);
    if (!wide.empty() && wide.front() == L'/')
        return wide;
    return script_->folder + L"/" + wide;
}

double ScriptPluginInstance::objectSeconds() const
{
    const Effect::VideoContext& video = getRenderVideoTarget();
    const int start = context_->object ? context_->object->start : 0;
    // A rate or scale that is not positive counts as 1, which also avoids dividing by zero.
    const double rate = video.sceneRate > 0 ? video.sceneRate : 1;
    const double scale = video.sceneScale > 0 ? video.sceneScale : 1;
    // Frames since the object's start, turned into seconds. At rate 30000 and scale 1001, 30
    // frames are 30 × 1001 / 30000 = 1.001 seconds.
    return (video.time - start - context_->frameOffset) * scale / rate;
}

Effect::VideoContext& ScriptPluginInstance::getRenderVideoTarget() const
{
    if (!videoTarget_)
        throw System::Exception("Plugin::ScriptPluginInstance::getRenderVideoTarget", "not effect script.");
    return *videoTarget_;
}

const Effect::MovementBase& ScriptPluginInstance::getMovement() const
{
    // The movement, its item and its section are set only for movement runs, so each getter checks
    // its own pointer and throws when it is null.
    if (!movement_.movement)
        throw System::Exception("Plugin::ScriptPluginInstance::getMovement", "not movement script.");
    return *movement_.movement;
}

const Effect::EffectItemNumber& ScriptPluginInstance::getEffectItem() const
{
    if (!movement_.item)
        throw System::Exception("Plugin::ScriptPluginInstance::getEffectItem", "not movement script.");
    return *movement_.item;
}

const Effect::SectionPosition& ScriptPluginInstance::getTargetSection() const
{
    if (!movement_.timeRecord)
        throw System::Exception("Plugin::ScriptPluginInstance::getTargetSection", "not movement script.");
    return *movement_.timeRecord;
}

void ScriptPluginInstance::setResourceBuffer(std::unique_ptr<Media::ResourceBuffer> image)
{
    image_ = std::move(image);
}

std::unique_ptr<Media::ResourceBuffer> ScriptPluginInstance::takeResourceBuffer()
{
    // Queued writes must reach the image while the run still holds it; after the move the run has
    // none.
    applyPixelWrites();
    return std::move(image_);
}

ScriptPixels& ScriptPluginInstance::pixels()
{
    // Created on first use, so scripts that never touch pixels carry no pixel state.
    if (!pixels_)
        pixels_ = std::make_unique<ScriptPixels>();
    return *pixels_;
}

void ScriptPluginInstance::applyPixelWrites()
{
    // Tests the pointer directly, as pixels() would create the state just to find an empty queue.
    if (pixels_)
        pixels_->apply(*this);
}

} // namespace Plugin
