// The object-script functions that read values and facts of the running script, and the
// arithmetic helpers, each run inside the guard of ScriptGuard.
#include "script/ScriptFunctions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "builtin/common/FixedTextures.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/context/VideoContext.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemData.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/RandomMove.h"
#include "effect/script/ScriptEffect.h"
#include "effect/script/ScriptResource.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/BlendStateList.h"
#include "media/ColorConversion.h"
#include "media/ComputePass.h"
#include "media/DrawPass.h"
#include "media/ResourceBuffer.h"
#include "media/SamplerStateList.h"
#include "media/TextureAccess.h"
#include "render/RenderSection.h"
#include "script/LuaInstance.h"
#include "script/LuaModule.h"
#include "script/ScriptAnchor.h"
#include "script/ScriptAudio.h"
#include "script/ScriptBuffers.h"
#include "script/ScriptDrawing.h"
#include "script/ScriptEffectLookup.h"
#include "script/ScriptExportState.h"
#include "script/ScriptGuard.h"
#include "script/ScriptLoad.h"
#include "script/ScriptModuleLink.h"
#include "script/ScriptOptions.h"
#include "script/ScriptPixels.h"
#include "script/ScriptPoint.h"
#include "script/ScriptRandom.h"
#include "script/ScriptShaders.h"

namespace Plugin {

namespace {

using ScriptGuard::guarded;
using ScriptGuard::instance;

// Implements the functions a script calls by global name or through its object table, from shader
// passes and filters to random numbers, value lookup and arithmetic. A function takes its
// arguments from the Lua stack, works where needed on the run that instance() returns, and returns
// the number of results it pushed. Arguments the engine may reject are read early, since an engine
// error skips the destructors of objects made by then; later faults are thrown as ScriptError.
// Calls that filter the object image read the obj fields before and write them back after. The two
// tables at the end bind names to functions.
int mes(LuaModule& lua, lua_State* L)
{
    const char* text = lua.luaL_checklstring(L, 1, nullptr);
    // Text is appended, so several calls in one run build up one message in call order.
    instance().message += System::toWide(text);
    return 0;
}

int debugPrint(LuaModule& lua, lua_State* L)
{
    const char* text = lua.luaL_checklstring(L, 1, nullptr);
    // The text goes in as an argument of "%s", so a percent sign written by the script is printed
    // and not taken as a format.
    System::Log::script(instance().script().name.c_str(), "%s", text);
    return 0;
}

int data(LuaModule& lua, lua_State* L)
{
    const std::string name = lua.luaL_checklstring(L, 1, nullptr);
    // A run whose effect is not a script effect has no data items, and then ends in the same error
    // as an unknown name.
    const auto* effect = dynamic_cast<const Effect::ScriptEffect*>(instance().getEffect());
    const auto* item = effect ? dynamic_cast<Effect::EffectItemData*>(effect->findItem("data." + name)) : nullptr;
    if (!item || item->bytes.empty())
        throw ScriptFunctions::ScriptError("invalid data name");
    // The script gets the address of the item's own bytes, not a copy. It holds only as long as
    // the item keeps that buffer, so the bytes must not be resized while a script may still use
    // it.
    lua.lua_pushlightuserdata(L, const_cast<uint8_t*>(item->bytes.data()));
    return 1;
}

// Raises the argument error of a shader call's missing target or source list before the
// call makes anything with a destructor.
void checkBufferLists(LuaModule& lua, lua_State* L)
{
    // An explicit nil counts as present and passes, meaning no images. Only an argument left out
    // altogether reaches luaL_checklstring, which raises the usual argument error for it.
    for (const int index : { 2, 3 })
        if (lua.lua_gettop(L) < index)
            lua.luaL_checklstring(L, index, nullptr);
}

// The images a shader call names at index: nil (none), a name, or a table of names in
// table order (checkBufferLists has seen that the argument is there). A name whose image
// does not exist is skipped; an unknown name is logged and skipped. "random", the shared
// random table of the drawing resources, is only read: as a target it is skipped, since a
// write would reach every later user of the table.
std::vector<ScriptBuffer> shaderBuffers(
    LuaModule& lua, lua_State* L, int index, ScriptPluginInstance& run, bool sources)
{
    // The names are collected first and looked up afterwards, so the Lua stack is back in its old
    // state before any image is touched.
    std::vector<std::string> names;
    if (lua.lua_type(L, index) == Lua::typeString) {
        names.emplace_back(lua.lua_tolstring(L, index, nullptr));
    } else if (lua.lua_type(L, index) == Lua::typeTable) {
        lua.lua_pushnil(L);
        // index is a positive stack position, so it still refers to the table while keys and
        // values are pushed above it.
        while (lua.lua_next(L, index) != 0) {
            if (lua.lua_type(L, -1) != Lua::typeString) {
                // Drops the key and the value, leaving the arguments as they were before the error
                // is thrown.
                lua.lua_settop(L, -3);
                throw ScriptFunctions::ScriptError("invalid shader buffer name");
            }
            names.emplace_back(lua.lua_tolstring(L, -1, nullptr));
            lua.lua_settop(L, -2);
        }
    }
    std::vector<ScriptBuffer> buffers;
    for (const std::string& name : names) {
        if (name == "random") {
            if (!sources)
                continue;
            ScriptBuffer buffer;
            // held shares ownership of the random table while picture is the plain pointer used
            // for access, so the table stays alive as long as this entry does.
            buffer.held = Effect::FixedTextures::random();
            buffer.picture = buffer.held.get();
            if (buffer.texture())
                buffers.push_back(std::move(buffer));
        } else if (ScriptBuffer buffer = ScriptBuffers::find(run, name.c_str()); buffer && buffer.texture()) {
            buffers.push_back(std::move(buffer));
        }
    }
    return buffers;
}

// The constants of a shader call (argument 4): a table of numbers, padded to whole float4s.
Media::ConstantBytes shaderConstants(LuaModule& lua, lua_State* L)
{
    std::vector<float> constants;
    // A missing argument or one that is no table leaves the list empty, and callers then bind no
    // constants.
    if (lua.lua_gettop(L) >= 4 && lua.lua_type(L, 4) == Lua::typeTable) {
        lua.lua_pushnil(L);
        while (lua.lua_next(L, 4) != 0) {
            // Checks the type itself, so a string such as "1" is refused here even though the
            // engine could convert it.
            if (lua.lua_type(L, -1) != Lua::typeNumber) {
                lua.lua_settop(L, -3);
                throw ScriptFunctions::ScriptError("invalid shader constant");
            }
            constants.push_back(static_cast<float>(lua.lua_tonumber(L, -1)));
            lua.lua_settop(L, -2);
        }
        // Rounds up to a multiple of four and fills with zeros: 5 numbers give (5 + 3) / 4 * 4 =
        // 8, three of them padding.
        constants.resize((constants.size() + 3) / 4 * 4, 0.0f);
    }
    return Media::constantBytes(constants.data(), constants.size() * sizeof(float));
}

// The texture a shader reads a source through: its own, or a private copy when the call
// also writes that image.
Media::DrawPass::TexturePtr sourceTexture(const ScriptBuffer& source, const std::vector<ScriptBuffer>& targets,
    std::vector<std::unique_ptr<Media::ResourceBuffer>>& copies)
{
    // Images are compared by identity and not by name, so two names for the same image are still
    // recognised as one.
    const bool written = std::any_of(
        targets.begin(), targets.end(), [&](const ScriptBuffer& t) { return t.identity() == source.identity(); });
    if (!written)
        return source.texture();
    // A texture cannot be read and written in the same pass. The copy is made before the pass
    // runs, so the shader reads the image as it was before the call.
    auto copy = std::make_unique<Media::ResourceBuffer>(source.width(), source.height());
    copy->createTexture2D();
    Media::copyTexture("Plugin::LuaInstance::shader", copy->getTexture(), source.texture());
    // The caller's list owns the copy and keeps it until the shader call returns, after the pass
    // has been run.
    copies.push_back(std::move(copy));
    return copies.back()->getTexture();
}

// The blend state of a pixel shader call's mode name; null draws without blending.
const Platform::Gpu::BlendState* shaderBlend(const char* mode)
{
    // The numbers are entries of BlendStateList, so a change in the order of that list has to be
    // followed here.
    const std::pair<const char*, int> modes[] = { { "draw", 0 }, { "mask", 8 }, { "add", 12 } };
    // An argument left out and "copy" mean the same: the shader's output replaces the target's
    // pixels.
    if (!mode || std::strcmp(mode, "copy") == 0)
        return nullptr;
    for (const auto& [name, index] : modes)
        if (std::strcmp(mode, name) == 0)
            return System::Singleton<Shader::BlendStateList>::getInstance().get(index);
    throw ScriptFunctions::ScriptError("invalid shader blend mode");
}

// pixelshader(name, target, sources [, constants [, blend [, sampler]]]). Every argument
// that can raise an argument error is read before anything with a destructor is made.
int pixelshader(LuaModule& lua, lua_State* L)
{
    const char* name = lua.luaL_checklstring(L, 1, nullptr);
    checkBufferLists(lua, L);
    const int count = lua.lua_gettop(L);
    // The optional names are fetched now because a wrong type raises an engine error. They point
    // to strings that stay on the stack, so they remain valid during the call.
    const char* blendName = count >= 5 ? lua.luaL_checklstring(L, 5, nullptr) : nullptr;
    const char* samplerName = count >= 6 ? lua.luaL_checklstring(L, 6, nullptr) : nullptr;
    ScriptPluginInstance& run = instance();
    run.getEffect();
    Media::PixelShader* shader = ScriptShaders::pixelShader(run.script(), name);
    if (!shader)
        throw ScriptFunctions::ScriptError("invalid shader name");
    const std::vector<ScriptBuffer> targets = shaderBuffers(lua, L, 2, run, false);
    // A pixel shader call writes one image. No target, a skipped one or several all end in this
    // error.
    if (targets.size() != 1)
        throw ScriptFunctions::ScriptError("invalid shader output parameter");
    // The shader is about to change the target, so pixels read back from it earlier no longer
    // match and are dropped.
    run.pixels().dropReadBackOf(targets[0].identity());
    const std::vector<ScriptBuffer> sources = shaderBuffers(lua, L, 3, run, true);
    Media::ConstantBytes constants = shaderConstants(lua, L);
    const Platform::Gpu::BlendState* blend = shaderBlend(blendName);

    Media::DrawPass pass;
    pass.place = "Plugin::LuaInstance::pixelshader";
    pass.blend = blend;
    // Without a sampler argument the pass keeps its default sampler.
    if (samplerName)
        pass.sampler = ScriptFunctions::samplerNamed(samplerName);
    pass.target = targets[0].writableTexture();
    std::vector<std::unique_ptr<Media::ResourceBuffer>> copies;
    // Slots are numbered over the sources that were found: with three names of which the second
    // has no image, the third is bound to slot 1.
    for (size_t i = 0; i < sources.size(); ++i)
        pass.textures.push_back({ static_cast<int>(i), sourceTexture(sources[i], targets, copies) });
    if (!constants.empty())
        pass.constantValues.push_back({ 0, std::move(constants) });
    pass.pixelShader = shader;
    Media::runDrawPass(pass);
    return 0;
}

// computeshader(name, targets, sources [, constants [, x [, y [, z [, sampler]]]]]): dispatches the
// script's compute shader with the targets as storage images u0, u1, ... Its arguments are
// read first, as pixelshader's are.
int computeshader(LuaModule& lua, lua_State* L)
{
    const char* name = lua.luaL_checklstring(L, 1, nullptr);
    checkBufferLists(lua, L);
    const int count = lua.lua_gettop(L);
    // A group count left out is 1. With arguments 5 and 6 given as 8 and 4, the dispatch is 8 by 4
    // by 1; a count of 70000 becomes 0.
    const auto groups = [&](int index) -> uint32_t {
        if (count < index)
            return 1;
        const Lua::Integer n = lua.luaL_checkinteger(L, index);
        // A count the GPU cannot take is no dispatch at all rather than a wrapped one.
        return n < 0 || n > 65535 ? 0u : static_cast<uint32_t>(n);
    };
    const uint32_t groupsX = groups(5), groupsY = groups(6), groupsZ = groups(7);
    const char* samplerName = count >= 8 ? lua.luaL_checklstring(L, 8, nullptr) : nullptr;
    ScriptPluginInstance& run = instance();
    run.getEffect();
    Media::ComputeShader* shader = ScriptShaders::computeShader(run.script(), name);
    if (!shader)
        throw ScriptFunctions::ScriptError("invalid shader name");
    const std::vector<ScriptBuffer> targets = shaderBuffers(lua, L, 2, run, false);
    // Unlike a pixel shader, several targets are allowed, but at least one must exist.
    if (targets.empty())
        throw ScriptFunctions::ScriptError("invalid shader output parameter");
    // Each image the shader may write loses its read-back, not just the first one.
    for (const ScriptBuffer& target : targets)
        run.pixels().dropReadBackOf(target.identity());
    const std::vector<ScriptBuffer> sources = shaderBuffers(lua, L, 3, run, true);
    Media::ConstantBytes constants = shaderConstants(lua, L);
    Media::ComputePass pass;
    pass.place = "Plugin::LuaInstance::computeshader";
    pass.groupsX = groupsX;
    pass.groupsY = groupsY;
    pass.groupsZ = groupsZ;
    if (samplerName)
        pass.sampler = ScriptFunctions::samplerNamed(samplerName);
    // A target's place in the list of images found is its storage slot.
    for (size_t i = 0; i < targets.size(); ++i)
        pass.storage.push_back({ static_cast<int>(i), targets[i].writableTexture() });
    std::vector<std::unique_ptr<Media::ResourceBuffer>> copies;
    for (size_t i = 0; i < sources.size(); ++i)
        pass.textures.push_back({ static_cast<int>(i), sourceTexture(sources[i], targets, copies) });
    if (!constants.empty())
        pass.constantValues.push_back({ 0, std::move(constants) });
    pass.shader = shader;
    Media::runComputePass(pass);
    return 0;
}

// Applies the filters that follow the running script effect in the object's chain to the
// object image, so that the script can draw the object as they leave it. Inside a filter
// object's own pass there is no such chain.
int filterRest(ScriptPluginInstance& run, Effect::VideoContext& video)
{
    auto* section = dynamic_cast<Render::RenderSection*>(&video);
    if (!section || section->frameFilterPass)
        return 0;
    auto* luaRun = dynamic_cast<LuaInstance*>(&run);
    // The filters work from the section's view, so the values the script set in obj have to get
    // there first.
    if (luaRun)
        luaRun->readObjectVariables();
    // The image is moved out of the run, passed through the filters after the running effect, and
    // the result becomes the object image again.
    run.setResourceBuffer(section->filterVideoFrom(run.takeResourceBuffer(), run.getEffect(), nullptr));
    // The filters may have changed the view. Writing it back lets the script's next reads of obj
    // see their result.
    if (luaRun)
        luaRun->writeObjectVariables();
    return 0;
}

// The text of a string or number argument as the engine writes it. A number is written
// here rather than turned into a string by the engine, which would allocate, and so could
// raise, while the caller's objects live.
std::string argumentText(LuaModule& lua, lua_State* L, int index)
{
    if (lua.lua_type(L, index) != Lua::typeNumber)
        return lua.lua_tolstring(L, index, nullptr);
    char text[32];
    // Fourteen significant digits, as Lua itself prints numbers: 0.5 gives "0.5" and 100 gives
    // "100" without a decimal point.
    std::snprintf(text, sizeof text, "%.14g", lua.lua_tonumber(L, index));
    return text;
}

// Sets the items a script names on a new filter: by their names, else by the names older
// scripts used; an unknown name is logged and skipped.
void setFilterItems(
    LuaModule& lua, lua_State* L, ScriptPluginInstance& run, Effect::EffectBase& filter, const std::string& name)
{
    const int count = lua.lua_gettop(L);
    // Items come in pairs after the filter's name. In a call with four arguments the pair at 2 and
    // 3 is set, and the name at 4 is ignored because no value follows it.
    for (int i = 2; i + 1 <= count; i += 2) {
        const std::string itemName = argumentText(lua, L, i);
        // Read from the original argument, because both kinds are text after argumentText and the
        // item parses a number differently from a string.
        const bool isNumber = lua.lua_type(L, i + 1) == Lua::typeNumber;
        const std::string value = argumentText(lua, L, i + 1);
        const std::wstring wideName = System::toWide(itemName);
        // The current item names are tried first, so an older name cannot hide an item that bears
        // it now.
        const auto found = std::find_if(filter.items.begin(), filter.items.end(),
            [&](const Effect::EffectItem* item) { return item->name == wideName; });
        if (found != filter.items.end()) {
            if (isNumber)
                (*found)->fromNumberString(value);
            else
                (*found)->fromString(value);
        } else if (Effect::EffectItem* old = filter.findOldScriptItem(wideName)) {
            old->fromLmoString(value, wideName, filter.name, isNumber);
        } else {
            System::Log::script(run.script().name.c_str(), "invalid filter effect param. effect=%s param=%s",
                name.c_str(), itemName.c_str());
        }
    }
}

// effect(name, item, value, ...): applies a filter to the object image mid-script;
// effect(): applies the filters that follow this script in the chain.
int effect(LuaModule& lua, lua_State* L)
{
    const int count = lua.lua_gettop(L);
    // All types are checked before any string is built. argumentText relies on this, since
    // lua_tolstring returns null for nil or a table.
    for (int i = 1; i <= count; ++i)
        if (lua.lua_type(L, i) != Lua::typeString && lua.lua_type(L, i) != Lua::typeNumber)
            throw ScriptFunctions::ScriptError("effect takes names and values only");
    ScriptPluginInstance& run = instance();
    Effect::VideoContext& video = run.getRenderVideoTarget();
    const Media::ResourceBuffer* image = run.resourceBuffer();
    // With no image there is nothing to filter, for a named filter as well as for the rest of the
    // chain.
    if (!image || image->width == 0 || image->height == 0)
        return 0;
    if (count < 1)
        return filterRest(run, video);
    const std::string name = argumentText(lua, L, 1);
    const std::shared_ptr<Effect::EffectBase> filter = ScriptEffectLookup::create(System::toWide(name));
    // Only filters that handle video can take the image. An unknown name or another kind of effect
    // is logged, and the script goes on with its image unchanged.
    if (!filter || filter->type != Effect::EffectBase::typeFilter
        || (filter->mediaType != Effect::EffectBase::mediaVideo
            && filter->mediaType != Effect::EffectBase::mediaVideoAudio)) {
        System::Log::script(run.script().name.c_str(), "invalid filter effect. effect=%s", name.c_str());
        return 0;
    }
    setFilterItems(lua, L, run, *filter, name);
    auto* luaRun = dynamic_cast<LuaInstance*>(&run);
    if (luaRun)
        luaRun->readObjectVariables();
    // The filter works on this object's image, not as part of a filter object's pass.
    auto* section = dynamic_cast<Render::RenderSection*>(&video);
    // The pass number is saved, cleared for the filter and put back on both ways out. If it stayed
    // cleared after an exception, the section would no longer count as being in a filter object's
    // pass.
    const uint8_t filterPass = section ? section->frameFilterPass : 0;
    if (section)
        section->frameFilterPass = 0;
    try {
        run.setResourceBuffer(filter->filterVideo(video, run.takeResourceBuffer()));
    } catch (...) {
        if (section)
            section->frameFilterPass = filterPass;
        throw;
    }
    if (section)
        section->frameFilterPass = filterPass;
    if (luaRun)
        luaRun->writeObjectVariables();
    return 0;
}

int module(LuaModule& lua, lua_State* L)
{
    const char* name = lua.luaL_checklstring(L, 1, nullptr);
    ScriptModuleLink* link = ScriptModuleLink::installed();
    // The link is installed from elsewhere. Without it the script gets the same kind of error as
    // for a bad argument.
    if (!link)
        throw ScriptFunctions::ScriptError("module not found");
    return link->pushModule(lua, L, name);
}

// The name is bound so that a script calling it gets a clear error and not a call on nil.
int filter(LuaModule&, lua_State*) { throw ScriptFunctions::ScriptError("unsupported"); }

// The seed and frame of rand and rand1 from the arguments at first and first + 1.
std::pair<int32_t, int32_t> randomKey(LuaModule& lua, lua_State* L, int first)
{
    // The seed may be given without the frame, but not the other way round: rand(1, 6, 5) has seed
    // 5 and takes the frame from the run.
    const int count = lua.lua_gettop(L);
    const bool hasSeed = count >= first;
    const bool hasFrame = count >= first + 1;
    const int32_t seedArgument = hasSeed ? static_cast<int32_t>(lua.luaL_checkinteger(L, first)) : 0;
    const int32_t frameArgument = hasFrame ? static_cast<int32_t>(lua.luaL_checkinteger(L, first + 1)) : 0;
    const ScriptPluginInstance& run = instance();
    const Effect::RenderContext& context = run.renderContext();
    // Mixes layer, draw index and effect item so that different objects get different numbers from
    // the same call. Unsigned arithmetic is used because the products may wrap. Layer index 2 and
    // draw index 3 give 3826 ^ 2271 = 1581 before the item's hash.
    uint32_t base = static_cast<uint32_t>(context.layerIndex) * 1913u;
    // A run without a video target or an effect item just leaves that part out of the mix.
    if (run.hasRenderVideoTarget())
        base ^= static_cast<uint32_t>(run.getRenderVideoTarget().drawIndex) * 757u;
    if (run.effectItem())
        base ^= Effect::RandomMove::itemHash(*run.effectItem());
    const int32_t seed = ScriptRandom::seed(static_cast<int32_t>(base), hasSeed, seedArgument);
    // A part drawn late (one character of a text shown one by one) draws the numbers of its
    // own time, as obj.frame shows it.
    return { seed, hasFrame ? frameArgument : context.frame - context.frameOffset };
}

int rand(LuaModule& lua, lua_State* L)
{
    const int64_t low = lua.luaL_checkinteger(L, 1);
    const int64_t high = lua.luaL_checkinteger(L, 2);
    // Optional arguments start at 3 here and at 1 in rand1, where no range comes first. The same
    // seed and frame give the same number again, so a frame rendered twice looks the same.
    const auto [seed, frame] = randomKey(lua, L, 3);
    lua.lua_pushinteger(L, ScriptRandom::range(low, high, seed, frame));
    return 1;
}

int rand1(LuaModule& lua, lua_State* L)
{
    const auto [seed, frame] = randomKey(lua, L, 1);
    lua.lua_pushnumber(L, ScriptRandom::unit(seed, frame));
    return 1;
}

int getinfo(LuaModule& lua, lua_State* L)
{
    // The name stays on the stack: a view of it needs no destructor.
    const std::string_view name = lua.luaL_checklstring(L, 1, nullptr);
    // The run is only read here; none of the answers below changes it.
    const ScriptPluginInstance& run = instance();
    if (name == "version") {
        lua.lua_pushinteger(L, 2002600);
        return 1;
    }
    if (name == "image_max") {
        lua.lua_pushinteger(L, 16384);
        lua.lua_pushinteger(L, 16384);
        return 2;
    }
    if (name == "script_time") {
        const auto* luaRun = dynamic_cast<const LuaInstance*>(&run);
        // A run of another kind has no start time and reports 0. The value is in milliseconds with
        // fractions.
        const auto elapsed = luaRun ? RunBudget::Clock::now() - luaRun->startTime() : RunBudget::Clock::duration {};
        lua.lua_pushnumber(L, std::chrono::duration<double, std::milli>(elapsed).count());
        return 1;
    }
    if (name == "clock") {
        double seconds = 0;
        // findInstance is used so that a missing settings service gives 0 seconds and is not an
        // error.
        if (auto* settings = System::Singleton<Setting::SettingService>::findInstance()) {
            const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
            // The stored counter is subtracted from nanoseconds of the steady clock, so it has to
            // be taken from the same clock in the same unit.
            seconds = static_cast<double>(now - settings->system.performanceCounter)
                / static_cast<double>(settings->system.performanceFrequency);
        }
        lua.lua_pushnumber(L, seconds);
        return 1;
    }
    if (name == "filter") {
        const auto* section = run.hasRenderVideoTarget()
            ? dynamic_cast<const Render::RenderSection*>(&run.getRenderVideoTarget())
            : nullptr;
        lua.lua_pushboolean(L, section && section->frameFilterPass ? 1 : 0);
        return 1;
    }
    if (name == "saving") {
        lua.lua_pushboolean(L, ScriptExportState::saving() ? 1 : 0);
        return 1;
    }
    if (name == "bpm") {
        // The scene's tempo grid; a run outside a scene's render has none.
        const auto* section = run.hasRenderVideoTarget()
            ? dynamic_cast<const Render::RenderSection*>(&run.getRenderVideoTarget())
            : nullptr;
        // No value is pushed in this case, so the script sees nil for all three results.
        if (!section || !section->scene)
            return 0;
        lua.lua_pushnumber(L, section->scene->tempoBeatPerMinute);
        lua.lua_pushinteger(L, section->scene->tempoBeatTime);
        lua.lua_pushnumber(L, section->scene->tempoOffsetTime);
        return 3;
    }
    if (name == "script_path") {
        // Pushing a string allocates and may raise while path still has a destructor to run, so
        // the push goes through ProtectedPush.
        ScriptGuard::ProtectedPush result(lua, L);
        const std::string path = System::toNarrow(run.script().folder) + "/";
        result.push(0, 1, [&](LuaModule& engine, lua_State* state) { engine.lua_pushstring(state, path.c_str()); });
        return 1;
    }
    throw ScriptFunctions::ScriptError("invalid get info name");
}

// One field of an object's view as getvalue names it; false for another name.
bool pushViewField(LuaModule& lua, lua_State* L, std::string_view target, const Effect::DrawRecord& view)
{
    // Listed in the units of the draw record: scales are factors and alpha is not turned into a
    // percentage.
    const std::pair<const char*, float> fields[] = { { "x", view.x }, { "y", view.y }, { "z", view.z },
        { "rx", view.rx }, { "ry", view.ry }, { "rz", view.rz }, { "sx", view.sx }, { "sy", view.sy },
        { "sz", view.sz }, { "cx", view.cx }, { "cy", view.cy }, { "cz", view.cz }, { "alpha", view.alpha } };
    for (const auto& [name, value] : fields)
        if (target == name) {
            lua.lua_pushnumber(L, value);
            return true;
        }
    if (target == "zoom") {
        // The largest of the three scales as a percentage: 1.5, 1 and 1 give 150.
        lua.lua_pushnumber(L, 100.0 * std::max({ view.sx, view.sy, view.sz }));
        return true;
    }
    if (target == "aspect") {
        double aspect = 0;
        // Positive when the object is narrower than it is high: scales 1 and 2 give 0.5, scales 2
        // and 1 give -0.5. The condition makes sure that the larger one, which is the divisor, is
        // above zero.
        if (view.sx > 0 || view.sy > 0)
            aspect = view.sx < view.sy ? 1.0 - view.sx / view.sy : view.sy / view.sx - 1.0;
        lua.lua_pushnumber(L, aspect);
        return true;
    }
    return false;
}

// getvalue's time arguments (2 and 3), read before anything with a destructor is made.
struct TimeArguments {
    // False for a missing or nil time, meaning the running frame. This is not the same as 0
    // seconds, which names the object's start.
    bool given = false;
    double seconds = 0;
    bool hasSection = false;
    Lua::Integer section = 0;
};

TimeArguments readTimeArguments(LuaModule& lua, lua_State* L)
{
    TimeArguments time;
    // The section argument is not looked at without a time, so getvalue("x", nil, 1) reads the
    // running frame.
    if (lua.lua_gettop(L) < 2 || lua.lua_type(L, 2) == Lua::typeNil)
        return time;
    time.given = true;
    time.seconds = lua.luaL_checknumber(L, 2);
    if (lua.lua_gettop(L) >= 3) {
        time.hasSection = true;
        time.section = lua.luaL_checkinteger(L, 3);
    }
    return time;
}

// The frame position getvalue's time argument names: seconds from the object's start, or,
// with a section argument, from its end (negative) or from the start of section k; none
// without a time argument.
std::optional<double> timeArgument(const TimeArguments& time, const Effect::VideoContext& video)
{
    if (!time.given)
        return std::nullopt;
    const Effect::ObjectFrames* object = video.object;
    const int start = object ? object->start : 0;
    const int length = object ? object->end - object->start : 0;
    // Rate over scale is frames per second: 30000 and 1001 give about 29.97. Without a scene rate
    // one second counts as one frame, which avoids a division by zero.
    const double rate = video.sceneRate > 0 ? static_cast<double>(video.sceneRate) / video.sceneScale : 1;
    // With a start at frame 100 and 30 frames per second, 2 seconds give frame 160.
    double position = start + time.seconds * rate;
    if (time.hasSection) {
        const Lua::Integer section = time.section;
        // A negative section counts from the end, where negative seconds reach back into the
        // object: start 100, end 199 and -1 second give 100 - 30 + 99 = 169. Section 0 stays at
        // the start.
        if (section < 0)
            position += length;
        else if (section >= 1)
            position += object && static_cast<size_t>(section) <= object->middlePoints.size()
                ? object->middlePoints[static_cast<size_t>(section - 1)]
                : length;
    }
    return position;
}

// getvalue("layerN") and getvalue("layerN.field"): whether layer N shows an input object
// at the frame, or a field of that object's view.
int layerValue(
    LuaModule& lua, lua_State* L, const ScriptPluginInstance& run, Effect::VideoContext& video, std::string_view target)
{
    // Skips the five letters of "layer", which the caller has already matched.
    size_t at = 5;
    while (at < target.size() && target[at] == ' ')
        ++at;
    int layer = 0;
    // Parses in place without a copy and reports where the number ends: in "layer3.x" it stops at
    // the dot, and the field becomes "x".
    const auto parsed = std::from_chars(target.data() + at, target.data() + target.size(), layer);
    at = static_cast<size_t>(parsed.ptr - target.data());
    while (at < target.size() && target[at] == ' ')
        ++at;
    if (parsed.ec != std::errc() || (at < target.size() && target[at] != '.')) {
        System::Log::script(run.script().name.c_str(), "invalid layer parameter");
        return 0;
    }
    const std::string_view field = at < target.size() ? target.substr(at + 1) : std::string_view();
    // Read before the shared pointer below exists, because a wrong time argument raises an engine
    // error. The plain question whether the layer shows an object takes no time.
    const TimeArguments time = field.empty() ? TimeArguments {} : readTimeArguments(lua, L);
    auto* section = dynamic_cast<Render::RenderSection*>(&video);
    std::shared_ptr<Edit::Object> object;
    // Scripts count layers from 1, the scene from 0. The object is searched at the section's
    // current frame, even when a time argument asks for a value at another moment.
    if (section && section->scene && layer >= 1)
        object = Render::RenderSection::findObject(
            *section->scene, layer - 1, section->frame, Render::RenderSection::mediaVideo);
    const Effect::EffectBase* top = object ? Render::RenderSection::topEffect(*object) : nullptr;
    // An empty layer and an object that does not begin with an input effect are answered alike:
    // false for the plain question, no value for a field.
    if (!top || top->type != Effect::EffectBase::typeInput) {
        if (!field.empty())
            return 0;
        lua.lua_pushboolean(L, 0);
        return 1;
    }
    if (field.empty()) {
        lua.lua_pushboolean(L, 1);
        return 1;
    }
    // Object and time are changed on a copy, so the running section keeps its own.
    Render::RenderSection copy = *section;
    copy.setCurrentObject(object);
    if (const std::optional<double> position = timeArgument(time, copy))
        copy.updateObjectTime(*position);
    if (!pushViewField(lua, L, field, copy.getOutputView()))
        throw ScriptFunctions::ScriptError("invalid get value target");
    return 1;
}

// getvalue(track [, time [, section]]): the script's track of that number, at the running
// frame or at the time the further arguments name.
int trackValue(LuaModule& lua, lua_State* L, const ScriptPluginInstance& run)
{
    // Turns the number on the stack into its text, so track 0 becomes "0" and the key "track0".
    const char* track = lua.lua_tolstring(L, 1, nullptr);
    const TimeArguments time = readTimeArguments(lua, L);
    const std::string key = std::string("track") + track;
    const auto* script = dynamic_cast<const Effect::ScriptEffect*>(run.effect());
    if (const Effect::EffectItem* item = script ? script->findItem(key) : nullptr;
        item && item->type == Effect::EffectItem::typeNumber) {
        const auto* number = dynamic_cast<const Effect::EffectItemNumber*>(item);
        if (!number)
            throw System::Exception("Effect::EffectItem::to", "invalid effect item type.");
        Effect::VideoContext& video = run.getRenderVideoTarget();
        const std::optional<double> position = timeArgument(time, video);
        // With a time argument the track is evaluated at that frame, otherwise at the context's
        // own time.
        lua.lua_pushnumber(
            L, static_cast<float>(position ? number->getValueAtFrame(video, *position) : number->getValue(video)));
        return 1;
    }
    // A run without a script effect of its own gets its values handed over.
    for (const Effect::ScriptParameter& parameter : run.scriptParameters())
        if (parameter.key == key && parameter.kind == Effect::ScriptParameter::Kind::number) {
            lua.lua_pushnumber(L, static_cast<float>(parameter.number));
            return 1;
        }
    // Reached when neither the effect nor the handed-over values know the track as a number.
    throw ScriptFunctions::ScriptError("invalid get value target");
}

int getvalue(LuaModule& lua, lua_State* L)
{
    const ScriptPluginInstance& run = instance();
    // A string that reads as a number also counts, so getvalue("0") and getvalue(0) both name a
    // track.
    if (lua.lua_isnumber(L, 1))
        return trackValue(lua, L, run);
    const std::string_view target = lua.luaL_checklstring(L, 1, nullptr);
    // Answered before the video target is asked for, as it needs only the run itself.
    if (target == "scenechange") {
        lua.lua_pushnumber(L, run.progress);
        return 1;
    }
    Effect::VideoContext& video = run.getRenderVideoTarget();
    if (target.starts_with("layer"))
        return layerValue(lua, L, run, video, target);
    // Has to stay ahead of the copy: an engine error after it would skip the copy's destructor.
    const TimeArguments time = readTimeArguments(lua, L);
    // The value is read on a copy: the running context stays where it is. The script of a
    // filter object or of a control reads the object at the head of the chain.
    auto* section = dynamic_cast<Render::RenderSection*>(&video);
    std::optional<Render::RenderSection> copy;
    if (section) {
        copy.emplace(*section);
        const Effect::EffectBase* top
            = copy->currentObject ? Render::RenderSection::topEffect(*copy->currentObject) : nullptr;
        // Moves to the head of the chain only when the current object does not start with an input
        // effect and is not the head itself.
        if (top && top->type != Effect::EffectBase::typeInput && copy->chain && !copy->chain->empty()
            && copy->chain->front() != copy->currentObject)
            copy->setCurrentObject(copy->chain->front());
    }
    // Refers to the copy and does not duplicate it, so the time set on the copy further down shows
    // in the view that is read through context.
    Effect::VideoContext& context = copy ? static_cast<Effect::VideoContext&>(*copy) : video;
    const Effect::ObjectFrames* object = context.object;
    const int start = object ? object->start : 0;
    const double rate = context.sceneRate > 0 ? static_cast<double>(context.sceneRate) / context.sceneScale : 1;
    const std::optional<double> position = timeArgument(time, context);
    if (target == "time") {
        // Time is relative to the object's start: at frame 160 with start 100 and 30 frames per
        // second the answer is 2.
        lua.lua_pushnumber(L, (position.value_or(context.time) - start) / rate);
        return 1;
    }
    if (target == "frame_s" || target == "frame_e") {
        lua.lua_pushinteger(L, target == "frame_s" ? start : (object ? object->end : 0));
        return 1;
    }
    // Only the copy may be moved to another time. A context that is not a render section is read
    // as it stands.
    if (position && copy)
        copy->updateObjectTime(*position);
    if (pushViewField(lua, L, target, context.getOutputView()))
        return 1;
    throw ScriptFunctions::ScriptError("invalid get value target");
}

template <uint32_t (*Op)(uint32_t, uint32_t)> int bitwise(LuaModule& lua, lua_State* L)
{
    // Keeps the low 32 bits, so negative numbers take part with their two's complement pattern.
    // The result is passed on as an unsigned value.
    const auto a = static_cast<uint32_t>(lua.luaL_checkinteger(L, 1));
    const auto b = static_cast<uint32_t>(lua.luaL_checkinteger(L, 2));
    lua.lua_pushinteger(L, Op(a, b));
    return 1;
}

uint32_t orOf(uint32_t a, uint32_t b) { return a | b; }
uint32_t andOf(uint32_t a, uint32_t b) { return a & b; }
uint32_t xorOf(uint32_t a, uint32_t b) { return a ^ b; }

int shift(LuaModule& lua, lua_State* L)
{
    const auto value = static_cast<int32_t>(lua.luaL_checkinteger(L, 1));
    const int64_t count = lua.luaL_checkinteger(L, 2);
    if (count >= 0) {
        // The count wraps at 32, so shifting 1 by 33 gives 2. Shifting goes through unsigned, and
        // the cast back makes a result with the top bit set negative.
        lua.lua_pushinteger(L, static_cast<int32_t>(static_cast<uint32_t>(value) << (count % 32)));
        return 1;
    }
    // Right shifts by 32 to 63 act on the value widened to 64 bits: all sign bits.
    const unsigned bits = static_cast<unsigned>((0u - static_cast<uint64_t>(count)) % 64);
    lua.lua_pushinteger(L, static_cast<int64_t>(value) >> bits);
    return 1;
}

int channel(LuaModule& lua, lua_State* L, int index)
{
    const int64_t value = lua.luaL_checkinteger(L, index);
    // Clamps instead of wrapping, so 300 counts as 255 and cannot spill into the next colour when
    // the channels are packed.
    return static_cast<int>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The object's progress at the run's frame: 0 at its start, 1 after its last frame.
double objectProgress()
{
    const ScriptPluginInstance& run = instance();
    const Effect::ObjectFrames* object = run.renderContext().object;
    if (!object)
        return 0;
    // The length includes the last frame: from 100 to 199 it is 100 frames, so frame 149 gives
    // 0.49 and frame 199 gives 0.99. A run without an object stays at 0, the first colour of a
    // blend.
    return (run.renderContext().frame - object->start) / static_cast<double>(object->end - object->start + 1);
}

// Arguments first .. first + 2 blended with the next three by the object's progress.
void blendTriples(LuaModule& lua, lua_State* L, double (&values)[3])
{
    // Arguments 1 to 3 fade into 4 to 6: at progress 0.25 the values 0 and 100 give 25. The blend
    // is plain and linear, so a hue from 350 to 10 passes through 180.
    const double f = objectProgress();
    for (int i = 0; i < 3; ++i)
        values[i] = lua.luaL_checknumber(L, i + 1) * (1 - f) + lua.luaL_checknumber(L, i + 4) * f;
}

int hsv(LuaModule& lua, lua_State* L)
{
    const int count = lua.lua_gettop(L);
    // Fewer than three arguments mean a packed colour to take apart, three or more mean values to
    // pack. Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    if (count < 3) {
        const auto colour = static_cast<uint32_t>(lua.luaL_checkinteger(L, 1));
        const Media::ColorHSV value = Media::rgbToHsv(
            { ((colour >> 16) & 255) / 255.0f, ((colour >> 8) & 255) / 255.0f, (colour & 255) / 255.0f });
        // Hue leaves in degrees, saturation and value in percent, the same units the other
        // direction takes.
        lua.lua_pushnumber(L, value.h * 360.0);
        lua.lua_pushnumber(L, value.s * 100.0);
        lua.lua_pushnumber(L, value.v * 100.0);
        return 3;
    }
    double v[3];
    if (count >= 6)
        blendTriples(lua, L, v);
    else
        for (int i = 0; i < 3; ++i)
            v[i] = lua.luaL_checknumber(L, i + 1);
    const Media::ColorRGBA colour = Media::hsvToRgb(
        { static_cast<float>(v[0] / 360), static_cast<float>(v[1] / 100), static_cast<float>(v[2] / 100) });
    // Rounds to the nearest step and clamps, so small float errors cannot carry into the
    // neighbouring channel. Hue 0 at full saturation and value gives 255 * 65536 = 16711680.
    const auto byte = [](float c) {
        const double x = std::round(c * 255.0);
        return static_cast<int64_t>(x < 0 ? 0 : x > 255 ? 255 : x);
    };
    lua.lua_pushinteger(L, byte(colour.r) * 65536 + byte(colour.g) * 256 + byte(colour.b));
    return 1;
}

int interpolation(LuaModule& lua, lua_State* L)
{
    const int count = lua.lua_gettop(L);
    // One parameter and four points make 5, 9 or 13 arguments for one, two or three dimensions,
    // which is what the limits separate.
    const int dimensions = count < 9 ? 1 : count < 13 ? 2 : 3;
    const double t = lua.luaL_checknumber(L, 1);
    double p[4][3] = {};
    for (int k = 0; k < 4; ++k)
        for (int d = 0; d < dimensions; ++d)
            p[k][d] = lua.luaL_checknumber(L, 2 + k * dimensions + d);
    // Sums over three dimensions regardless of how many are in use; the unused ones are zero in
    // all points and add nothing.
    const auto distance = [&](int a, int b) {
        double sum = 0;
        for (int d = 0; d < 3; ++d)
            sum += (p[b][d] - p[a][d]) * (p[b][d] - p[a][d]);
        return std::sqrt(sum);
    };
    const double d01 = distance(0, 1), d12 = distance(1, 2), d23 = distance(2, 3);
    for (int d = 0; d < dimensions; ++d) {
        double value = p[1][d];
        // When the two middle points coincide the curve stays there. The test also keeps both
        // divisors below above zero, since d12 is part of each.
        if (d12 != 0) {
            // c1 and c2 are the inner control points of a cubic Bezier curve from the second point
            // to the third, each weighted by the distances to its neighbours. For 0, 10, 20, 30
            // both are 15, and t = 0.5 gives (10 + 45 + 45 + 20) / 8 = 15.
            const double c1 = p[1][d] + (d01 * (p[2][d] - p[1][d]) + d12 * (p[1][d] - p[0][d])) / (2 * (d12 + d01));
            const double c2 = p[2][d] - (d12 * (p[3][d] - p[2][d]) + d23 * (p[2][d] - p[1][d])) / (2 * (d23 + d12));
            const double u = 1 - t;
            // At t = 0 this is exactly the second point and at t = 1 the third, so successive
            // segments join.
            value = u * u * u * p[1][d] + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p[2][d];
        }
        lua.lua_pushnumber(L, value);
    }
    return dimensions;
}

int rgb(LuaModule& lua, lua_State* L)
{
    const int count = lua.lua_gettop(L);
    if (count < 3) {
        const auto colour = static_cast<uint32_t>(lua.luaL_checkinteger(L, 1));
        lua.lua_pushinteger(L, (colour >> 16) & 255);
        lua.lua_pushinteger(L, (colour >> 8) & 255);
        lua.lua_pushinteger(L, colour & 255);
        return 3;
    }
    // The channels are clamped before blending, so a value of 300 fades as 255.
    int c[3] = { channel(lua, L, 1), channel(lua, L, 2), channel(lua, L, 3) };
    if (count >= 6) {
        const int second[3] = { channel(lua, L, 4), channel(lua, L, 5), channel(lua, L, 6) };
        const double f = objectProgress();
        for (int i = 0; i < 3; ++i) {
            // Halfway between 0 and 255 the blend is 127.5, which rounds to 128.
            const double blended = std::round(c[i] * (1 - f) + second[i] * f);
            c[i] = static_cast<int>(blended < 0 ? 0 : blended > 255 ? 255 : blended);
        }
    }
    lua.lua_pushinteger(L, c[0] * 65536 + c[1] * 256 + c[2]);
    return 1;
}

int rotation(LuaModule& lua, lua_State* L)
{
    // Takes exactly four points, a zoom and an angle; any other number of arguments gives no
    // results.
    if (lua.lua_gettop(L) != 10)
        return 0;
    double v[10];
    for (int i = 0; i < 10; ++i)
        v[i] = lua.luaL_checknumber(L, i + 1);
    // The angle arrives in degrees and the factor turns it into radians. With zoom 2 and 90
    // degrees the point (10, 0) becomes about (0, 20).
    const float a = static_cast<float>(v[9]) * 0.017453292f;
    const float cosA = std::cos(a), sinA = std::sin(a);
    const float zoom = static_cast<float>(v[8]);
    for (int p = 0; p < 4; ++p) {
        const float x = static_cast<float>(v[p * 2]), y = static_cast<float>(v[p * 2 + 1]);
        lua.lua_pushnumber(L, zoom * (x * cosA - y * sinA));
        lua.lua_pushnumber(L, zoom * (x * sinA + y * cosA));
    }
    return 8;
}

// The table is handed out as a bare pointer without a length, so the empty entry has to stay last.
// Functions that appear here and in the object table are the same ones and behave alike.
const Lua::Reg globals[] = {
    { "OR", guarded<bitwise<orOf>> },
    { "AND", guarded<bitwise<andOf>> },
    { "XOR", guarded<bitwise<xorOf>> },
    { "SHIFT", guarded<shift> },
    { "RGB", guarded<rgb> },
    { "HSV", guarded<hsv> },
    { "mes", guarded<mes> },
    { "rand", guarded<rand> },
    { "rand1", guarded<rand1> },
    { "rotation", guarded<rotation> },
    { "debug_print", guarded<debugPrint> },
    { "setfont", guarded<ScriptLoad::setfont> },
    { nullptr, nullptr },
};

// Ends with an empty entry for the same reason. A new function has to be wrapped in guarded like
// the others, since its ScriptError is thrown as a C++ exception.
const Lua::Reg objects[] = {
    { "getpoint", guarded<ScriptPoint::getPoint> },
    { "mes", guarded<mes> },
    { "rand", guarded<rand> },
    { "rand1", guarded<rand1> },
    { "interpolation", guarded<interpolation> },
    { "pixelshader", guarded<pixelshader, true> },
    { "computeshader", guarded<computeshader, true> },
    { "effect", guarded<effect, true> },
    { "setanchor", guarded<ScriptAnchor::setAnchor> },
    { "getvalue", guarded<getvalue> },
    { "getinfo", guarded<getinfo> },
    { "getaudio", guarded<ScriptAudio::getAudio> },
    { "data", guarded<data> },
    { "module", guarded<module, true> },
    { "filter", guarded<filter, true> },
    { "copybuffer", guarded<ScriptBuffers::copybuffer, true> },
    { "clearbuffer", guarded<ScriptBuffers::clearbuffer, true> },
    { "pixeloption", guarded<ScriptPixels::pixeloption> },
    // Single-pixel reads and writes go through the queue of writes (see ScriptPixels).
    { "getpixel", guarded<ScriptPixels::getpixel> },
    { "putpixel", guarded<ScriptPixels::putpixel> },
    { "copypixel", guarded<ScriptPixels::copypixel> },
    { "getpixeldata", guarded<ScriptPixels::getpixeldata, true> },
    { "draw", guarded<ScriptDrawing::draw, true> },
    { "drawpoly", guarded<ScriptDrawing::drawpoly, true> },
    { "setoption", guarded<ScriptOptions::setoption> },
    { "getoption", guarded<ScriptOptions::getoption> },
    { "putpixeldata", guarded<ScriptPixels::putpixeldata, true> },
    { "load", guarded<ScriptLoad::load, true> },
    { "setfont", guarded<ScriptLoad::setfont> },
    { nullptr, nullptr },
};

} // namespace

// The table is static, so the pointer stays valid for the whole program and must not be freed.
const Lua::Reg* ScriptFunctions::globalTable() { return globals; }

const Lua::Reg* ScriptFunctions::objectTable() { return objects; }

std::shared_ptr<Platform::Gpu::Sampler> ScriptFunctions::samplerNamed(const std::string& name)
{
    // The numbers are entries of SamplerStateList and have to follow its order.
    const std::pair<const char*, int> samplers[]
        = { { "clip", 0 }, { "clamp", 1 }, { "loop", 2 }, { "mirror", 3 }, { "dot", 5 } };
    for (const auto& [sampler, entry] : samplers)
        if (name == sampler)
            return System::Singleton<Shader::SamplerStateList>::getInstance().get(entry);
    // An unknown name ends the call here, so shader callers do not go on with a sampler the script
    // did not ask for.
    throw ScriptError("invalid shader sampler type");
}

} // namespace Plugin
