// One script run on a Lua engine: handing over parameters and the object, calling the
// chunk, reading the object back, and reporting errors with their source lines.
#include "script/LuaInstance.h"

#include <algorithm>
#include <functional>
#include <string>

#include "edit/Object.h"
#include "edit/UpdateSection.h"
#include "effect/context/VideoContext.h"
#include "effect/core/EffectBase.h"
#include "effect/script/ScriptResource.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "media/ResourceBuffer.h"
#include "render/RenderSection.h"
#include "script/LuaBase.h"
#include "script/ScriptErrorText.h"
#include "script/ScriptLoad.h"
#include "script/ScriptNumberLocale.h"
#include "script/ScriptPrefix.h"
#include "script/ScriptSandbox.h"
#include "script/ScriptService.h"

namespace Plugin {

// The lock is taken as a member, before the body asks the engine for a state, and is held until
// the instance goes.
LuaInstance::LuaInstance(LuaBase& engine, Effect::EffectBase* effect, Effect::VideoContext& context,
    std::shared_ptr<const Effect::ScriptResource> script, bool restricted)
    : ScriptPluginInstance(context, &context, effect, MovementRun {}, std::move(script))
    , engine_(engine)
    , lock_(ScriptService::scriptLock())
{
    acquireState(restricted);
}

// A movement run has neither effect nor video context. It always borrows a pooled state, so it
// counts towards the engine's nesting limit.
LuaInstance::LuaInstance(LuaBase& engine, const MovementRun& run, const Effect::RenderContext& context,
    std::shared_ptr<const Effect::ScriptResource> script)
    : ScriptPluginInstance(context, nullptr, nullptr, run, std::move(script))
    , engine_(engine)
    , lock_(ScriptService::scriptLock())
{
    acquireState(false);
}

void LuaInstance::acquireState(bool restricted)
{
    // A failure here leaves the lock (a member) released and the depth unchanged.
    L_ = restricted ? engine_.createLuaStateRestricted() : engine_.createLuaState();
    // The destructor chooses by this flag between closing the state and giving it back to the
    // pool.
    restricted_ = restricted;
    makeCurrent(engine_);
}

// The body runs before the members go, so the state is closed or given back while the script lock
// is still held.
LuaInstance::~LuaInstance()
{
    if (restricted_)
        MemoryBudget::close(engine_, L_);
    else
        engine_.releaseLuaState();
    restoreCurrent();
}

// Keeps the obj table on top of the stack for its lifetime. The field helpers address it there, so
// they work only inside such a section.
LuaInstance::VariableAccessSection::VariableAccessSection(LuaInstance& instance)
    : instance_(instance)
{
    LuaBase& e = instance.engine_;
    e.lua_getfield(instance.L_, Lua::globalsIndex, "obj");
    if (e.lua_type(instance.L_, -1) != Lua::typeTable) {
        // The destructor does not run when the constructor throws, so the wrong value is popped
        // here.
        e.lua_settop(instance.L_, -2);
        throw System::Exception(
            "Plugin::LuaInstance::VariableAccessSection::VariableAccessSection", "obj table not defined");
    }
}

// Pops exactly one value: whatever is pushed inside the section must be off the stack before it
// ends.
LuaInstance::VariableAccessSection::~VariableAccessSection() { instance_.engine_.lua_settop(instance_.L_, -2); }

// A field that is missing or not convertible reads as 0, so a script that sets obj.alpha to nil
// ends with alpha 0.
double LuaInstance::getFieldNumber(const char* name)
{
    engine_.lua_getfield(L_, -1, name);
    const double value = engine_.lua_tonumber(L_, -1);
    engine_.lua_settop(L_, -2);
    return value;
}

void LuaInstance::setFieldNumber(const char* name, double value)
{
    // The pushed value lies above the table, which is why the table is at -2 in the next call;
    // lua_setfield then pops the value.
    engine_.lua_pushnumber(L_, value);
    engine_.lua_setfield(L_, -2, name);
}

void LuaInstance::setFieldBoolean(const char* name, bool value)
{
    engine_.lua_pushboolean(L_, value ? 1 : 0);
    engine_.lua_setfield(L_, -2, name);
}

// Repeated for each run, because a pooled state may have served a script from another folder.
// Restricted states are made without the package library and are left alone.
void LuaInstance::setPackagePaths()
{
    if (restricted_)
        return;
    // Modules come only from the script's own folder; native ones are shared objects.
    const std::string folder = System::toNarrow(script().folder);
    const std::string path = folder + "/?.lua";
    const std::string cpath = folder + "/?.so";
    engine_.lua_getfield(L_, Lua::globalsIndex, "package");
    if (engine_.lua_type(L_, -1) == Lua::typeTable) {
        engine_.lua_pushstring(L_, path.c_str());
        engine_.lua_setfield(L_, -2, "path");
        engine_.lua_pushstring(L_, cpath.c_str());
        engine_.lua_setfield(L_, -2, "cpath");
    }
    engine_.lua_settop(L_, -2);
}

// Parameters that ScriptPrefix counts as fields go into obj; the rest come back as assignment
// text, which the caller puts before the script so that both compile as one chunk.
std::string LuaInstance::setScriptVariables()
{
    std::string prefix;
    VariableAccessSection section(*this);
    for (const Effect::ScriptParameter& parameter : scriptParameters()) {
        if (ScriptPrefix::isField(parameter)) {
            if (parameter.kind == Effect::ScriptParameter::Kind::number)
                setFieldNumber(parameter.key.c_str(), parameter.number);
            else
                setFieldBoolean(parameter.key.c_str(), parameter.flag);
        } else {
            prefix += ScriptPrefix::assignment(parameter);
        }
    }
    return prefix;
}

// Hands the object's state to the script through obj. Only part of it is read back by
// getObjectVariables: changes to w, frame or x, for example, have no effect on the draw record
// there.
void LuaInstance::setObjectVariables()
{
    VariableAccessSection section(*this);
    const Effect::RenderContext& context = renderContext();
    const Media::ResourceBuffer* image = resourceBuffer();
    setFieldNumber("w", image ? image->width : 0);
    setFieldNumber("h", image ? image->height : 0);
    setFieldNumber("index", context.drawIndex);
    setFieldNumber("num", context.drawCount);
    // The cast gives null for a target that is not a render section; id is then 0, as it is
    // without a current object.
    const auto* render = dynamic_cast<const Render::RenderSection*>(&getRenderVideoTarget());
    setFieldNumber("id", render && render->currentObject ? static_cast<double>(render->currentObject->id) : 0);
    const Effect::EffectBase* effect = this->effect();
    setFieldNumber("effect_id", effect ? static_cast<double>(effect->id) : 0);
    Effect::VideoContext& video = getRenderVideoTarget();
    const int start = context.object ? context.object->start : 0;
    const int end = context.object ? context.object->end : 0;
    // Falling back to 1 keeps the divisions below from dividing by zero.
    const double rate = video.sceneRate > 0 ? video.sceneRate : 1;
    const double scale = video.sceneScale > 0 ? video.sceneScale : 1;
    // Counted from the object's start: frame 130 with frameOffset 10 and start 100 gives 20.
    setFieldNumber("frame", context.frame - context.frameOffset - start);
    setFieldNumber("time", objectSeconds());
    // The end frame belongs to the object: start 100, end 199 and no offset give 100 frames. At
    // rate 30000 and scale 1001 that is about 3.34 seconds of totaltime.
    const int total = end - context.frameOffset - start + 1;
    setFieldNumber("totalframe", total);
    setFieldNumber("totaltime", total * scale / rate);
    setFieldNumber("framerate", rate / scale);
    setFieldNumber("screen_w", video.sceneWidth);
    setFieldNumber("screen_h", video.sceneHeight);
    // Scripts count layers from 1.
    setFieldNumber("layer", context.layerIndex + 1);
    if (!drawsObject())
        return;

    const Effect::DrawRecord view = video.getOutputView();
    const Effect::DrawRecord& d = video.drawRecord;
    // The record's own offset is taken off the view position because it is handed over separately
    // as ox, oy and oz: view.x 150 with d.x 30 gives x 120 and ox 30.
    setFieldNumber("x", view.x - d.x);
    setFieldNumber("y", view.y - d.y);
    setFieldNumber("z", view.z - d.z);
    const std::pair<const char*, float> fields[] = { { "ox", d.x }, { "oy", d.y }, { "oz", d.z }, { "rx", d.rx },
        { "ry", d.ry }, { "rz", d.rz }, { "cx", d.cx }, { "cy", d.cy }, { "cz", d.cz } };
    for (const auto& [name, value] : fields)
        setFieldNumber(name, value);
    if (script().legacy) {
        // Legacy scripts see the scale as its largest factor plus an aspect for x against y. sx 1
        // and sy 2 give aspect 0.5; sx 2 and sy 1 give -0.5.
        setFieldNumber("zoom", std::max({ d.sx, d.sy, d.sz }));
        double aspect = 0;
        // With one of the two above zero, the larger is the divisor, so it cannot be zero.
        if (d.sx > 0 || d.sy > 0)
            aspect = d.sx < d.sy ? 1 - d.sx / d.sy : d.sy / d.sx - 1;
        setFieldNumber("aspect", aspect);
    } else {
        // Neutral values: the real scale is in sx, sy and sz, and zoom and aspect are multiplied
        // in when read back.
        setFieldNumber("zoom", 1);
        setFieldNumber("aspect", 0);
        setFieldNumber("sx", d.sx);
        setFieldNumber("sy", d.sy);
        setFieldNumber("sz", d.sz);
    }
    setFieldNumber("alpha", d.alpha);
}

bool LuaInstance::drawsObject() const
{
    // Only a video effect's script places the object (a camera script has no object of its
    // own); a run without an effect, such as a text block, places the object it runs for.
    const Effect::EffectBase* owner = effect();
    return !owner || owner->mediaType == Effect::EffectBase::mediaVideo;
}

void LuaInstance::getObjectVariables()
{
    // The same test as in setObjectVariables: without it, fields this run did not set would be
    // read as 0 or as an earlier run's leftovers.
    if (!drawsObject())
        return;
    VariableAccessSection section(*this);
    Effect::DrawRecord& d = getRenderVideoTarget().drawRecord;
    const std::pair<const char*, float*> fields[] = { { "ox", &d.x }, { "oy", &d.y }, { "oz", &d.z }, { "rx", &d.rx },
        { "ry", &d.ry }, { "rz", &d.rz }, { "cx", &d.cx }, { "cy", &d.cy }, { "cz", &d.cz } };
    for (const auto& [name, value] : fields)
        *value = static_cast<float>(getFieldNumber(name));
    if (script().legacy) {
        const float zoom = static_cast<float>(getFieldNumber("zoom"));
        const float largest = std::max({ d.sx, d.sy, d.sz });
        // No positive scale means no proportions to keep and no usable divisor, so all three take
        // zoom. Otherwise they are stretched until the largest equals zoom: 1, 2, 2 with zoom 4
        // become 2, 4, 4.
        if (largest <= 0) {
            d.sx = d.sy = d.sz = zoom;
        } else {
            d.sx *= zoom / largest;
            d.sy *= zoom / largest;
            d.sz *= zoom / largest;
        }
        const float aspect = static_cast<float>(getFieldNumber("aspect"));
        // Aspect reshapes x and y only, keeping the larger and shortening the other: m 4 with
        // aspect 0.5 gives sx 2 and sy 4, with -0.5 sx 4 and sy 2.
        const float m = std::max(d.sx, d.sy);
        if (aspect < 0) {
            d.sx = m;
            d.sy = m * (1 + aspect);
        } else {
            d.sx = m * (1 - aspect);
            d.sy = m;
        }
    } else {
        // Here zoom and aspect work on top of the script's own factors: sx 2, zoom 1.5 and aspect
        // 0.25 give 2 * 1.5 * 0.75 = 2.25.
        const float zoom = static_cast<float>(getFieldNumber("zoom"));
        const float aspect = static_cast<float>(getFieldNumber("aspect"));
        d.sx = static_cast<float>(getFieldNumber("sx")) * zoom;
        d.sy = static_cast<float>(getFieldNumber("sy")) * zoom;
        d.sz = static_cast<float>(getFieldNumber("sz")) * zoom;
        if (aspect > 0)
            d.sx *= 1 - aspect;
        if (aspect < 0)
            d.sy *= 1 + aspect;
    }
    d.alpha = static_cast<float>(getFieldNumber("alpha"));
}

// Expects the error value on top of the stack and always throws. The text is copied before the
// pop, since Lua may free the string afterwards. An error value such as a table has no text and
// gets the fallback.
void LuaInstance::fail(const std::string& chunk, const char* place)
{
    const char* text = engine_.lua_tolstring(L_, -1, nullptr);
    const std::string message = text ? text : "unknown script error";
    engine_.lua_settop(L_, -2);
    const std::string logged = ScriptErrorText::format(message, chunk);
    System::Log::script(script().name.c_str(), "%s", logged.c_str());
    throw System::Exception(place, message.c_str());
}

// Each refusal pushes its text as if Lua had raised it, so fail reports them all alike. On success
// the requested results are left on the stack for the caller.
void LuaInstance::call(const std::string& chunk, int results, const char* place)
{
    if (ScriptSandbox::isBinaryChunk(chunk.data(), chunk.size())) {
        engine_.lua_pushstring(L_, ScriptSandbox::refusedText);
        fail(chunk, place);
    }
    if (chunk.size() > ScriptSandbox::chunkLimit) {
        engine_.lua_pushstring(L_, ScriptSandbox::tooLargeText);
        fail(chunk, place);
    }
    // Described once before the run, so that the entry looked up here and the one added after a
    // cut are the same.
    const ScriptCutRuns::Run run = describeRun(chunk);
    if (ScriptCutRuns::contains(run)) {
        engine_.lua_pushstring(L_, ScriptCutRuns::skippedText().c_str());
        fail(chunk, place);
    }
    RunBudget::install(engine_, L_);
    // Compiling counts as running: a chunk of many megabytes compiles for seconds.
    RunBudget::Scope budget(engine_, L_);
    start_ = budget.start();
    const int loaded = RunBudget::loadChunk(engine_, L_, chunk.data(), chunk.size(), chunk.c_str());
    // Only a cut compile is remembered; a plain syntax error is reported without being recorded.
    if (loaded == RunBudget::loadCut)
        ScriptCutRuns::add(run);
    if (loaded != 0)
        fail(chunk, place);
    if (engine_.lua_pcall(L_, 0, results, 0) != 0) {
        // The failed call alone does not tell a cut from the script's own error, so the budget is
        // asked. Ordinary errors are not recorded.
        if (RunBudget::expired())
            ScriptCutRuns::add(run);
        fail(chunk, place);
    }
}

ScriptCutRuns::Run LuaInstance::describeRun(const std::string& chunk) const
{
    ScriptCutRuns::Run run;
    // The serial is used because a later engine may get this one's address.
    run.engine = engine_.serial();
    run.owner = effect() ? static_cast<const void*>(effect()) : static_cast<const void*>(effectItem());
    run.frame = renderContext().frame;
    run.text = std::hash<std::string> {}(chunk);
    // Parameters handed over as obj fields do not show in the chunk's text, so their values are
    // hashed separately.
    std::string settings;
    for (const Effect::ScriptParameter& parameter : scriptParameters())
        settings += parameter.key + "=" + std::to_string(parameter.number) + (parameter.flag ? "+" : "-") + ";";
    run.settings = std::hash<std::string> {}(settings);
    run.edits = Edit::UpdateSection::editCounter();
    return run;
}

void LuaInstance::executeEffect(const std::string& text)
{
    const ScriptNumberLocale numbers;
    ScriptLoad::resetFont();
    engine_.lua_settop(L_, 0);
    setPackagePaths();
    const std::string prefix = setScriptVariables();
    // Comes after the parameters, so a parameter field named like an object variable, such as w,
    // is overwritten by the object's value.
    setObjectVariables();
    call(prefix.empty() ? text : prefix + text, 0, "Plugin::LuaInstance::executeEffect");
    applyPixelWrites();
    // Not reached when the script fails, as call throws: the fields the script set are then not
    // copied to the draw record.
    getObjectVariables();
    // A script that drew the object itself leaves no image for the output stage.
    if (drawn && resourceBuffer())
        setResourceBuffer(nullptr);
}

// The script's return value is the result. Unlike executeEffect, this hands over no parameters or
// object variables and reads nothing back from obj.
double LuaInstance::executeMovement(const std::string& text)
{
    const ScriptNumberLocale numbers;
    engine_.lua_settop(L_, 0);
    setPackagePaths();
    call(text, 1, "Plugin::LuaInstance::executeMovement");
    // The stack was emptied and one result asked for, so it is at index 1; a script that returns
    // nothing yields 0.
    const double value = engine_.lua_tonumber(L_, 1);
    engine_.lua_settop(L_, 0);
    return value;
}

} // namespace Plugin
