// Plugin::ScriptPluginInstance: one run of one script: what the run sees (render context,
// effect or movement, object image, parameters) and what it leaves (image, message).
// Script functions find the running one through current().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effect/script/ScriptParameter.h"
#include "script/ScriptPlugin.h"

namespace Media {
class ResourceBuffer;
}

namespace Plugin {

class LuaModule;
class ScriptPixels;

class ScriptPluginInstance {
public:
    ScriptPluginInstance(const ScriptPluginInstance&) = delete;
    ScriptPluginInstance& operator=(const ScriptPluginInstance&) = delete;
    virtual ~ScriptPluginInstance();

    virtual void executeEffect(const std::string& text) = 0;
    virtual double executeMovement(const std::string& text) = 0;

    // The running instance and the module its engine runs on; null outside a run.
    static ScriptPluginInstance* current();
    static LuaModule* currentModule();
    // Sets the running instance and module back after the script lock was let go and taken
    // again, since runs on other threads made theirs current meanwhile.
    static void resumeCurrent(ScriptPluginInstance* instance, LuaModule* module);

    // The accessors of script functions; each throws when its run lacks the field.
    Effect::EffectBase* getEffect() const;
    Effect::VideoContext& getRenderVideoTarget() const;
    const Effect::MovementBase& getMovement() const;
    const Effect::EffectItemNumber& getEffectItem() const;
    const Effect::SectionPosition& getTargetSection() const;
    const Effect::RenderContext& renderContext() const { return *context_; }
    bool hasRenderVideoTarget() const { return videoTarget_ != nullptr; }
    const Effect::EffectItemNumber* effectItem() const { return movement_.item; }
    Effect::EffectBase* effect() const { return effect_; }
    const Effect::ScriptResource& script() const { return *script_; }
    // A file a script names (UTF-8): an absolute path as it is, any other in the running
    // script's folder.
    std::wstring scriptFilePath(const std::string& name) const;
    // Seconds of the object's own time at the render target's time (obj.time).
    double objectSeconds() const;

    // The object image the script works on (replacing one deletes it).
    void setResourceBuffer(std::unique_ptr<Media::ResourceBuffer> image);
    std::unique_ptr<Media::ResourceBuffer> takeResourceBuffer();
    Media::ResourceBuffer* resourceBuffer() const { return image_.get(); }
    // The effect's parameters as the script sees them.
    void setScriptParameters(std::vector<Effect::ScriptParameter> parameters) { parameters_ = std::move(parameters); }
    const std::vector<Effect::ScriptParameter>& scriptParameters() const { return parameters_; }

    // The run's pixel options, read-back copy and queued single-pixel writes.
    ScriptPixels& pixels();
    // Applies the queued single-pixel writes (nothing when there are none).
    void applyPixelWrites();

    std::wstring message; // appended to by mes
    float progress = 0; // the transition's progress for a scene-change script
    bool drawn = false; // the script drew the object itself
    // Where draw and drawpoly draw instead of the frame (option "drawtarget"); held for
    // the run even when the frame's store drops or replaces its entry.
    std::shared_ptr<Media::ResourceBuffer> drawTarget;

protected:
    ScriptPluginInstance(const Effect::RenderContext& context, Effect::VideoContext* videoTarget,
        Effect::EffectBase* effect, const MovementRun& movement, std::shared_ptr<const Effect::ScriptResource> script);
    // Makes this instance and its module current, saving the ones it replaces.
    void makeCurrent(LuaModule& module);
    // Puts back the instance and module it replaced (before the script lock is released).
    void restoreCurrent();

private:
    const Effect::RenderContext* context_;
    Effect::VideoContext* videoTarget_;
    Effect::EffectBase* effect_;
    MovementRun movement_;
    std::shared_ptr<const Effect::ScriptResource> script_;
    std::unique_ptr<Media::ResourceBuffer> image_;
    std::vector<Effect::ScriptParameter> parameters_;
    std::unique_ptr<ScriptPixels> pixels_;
    bool current_ = false;
    ScriptPluginInstance* previousInstance_ = nullptr;
    LuaModule* previousModule_ = nullptr;
};

} // namespace Plugin
