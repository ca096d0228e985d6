// load and setfont. Every loader reads its sources through the same services as the
// inputs of the timeline (image cache, text rasteriser, figure list, the other layer's
// own effects), so a script sees a file, a text or a figure exactly as an object would.
#include "script/ScriptLoad.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "builtin/input/TextObjectInput.h"
#include "catalogue/InputSources.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/context/VideoContext.h"
#include "effect/core/EffectBase.h"
#include "effect/script/ScriptResource.h"
#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/FigureList.h"
#include "media/FontManager.h"
#include "media/ImageBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/SvgDocument.h"
#include "media/TextDraw.h"
#include "render/CacheService.h"
#include "render/RenderSection.h"
#include "render/ResourceCache.h"
#include "script/LuaInstance.h"
#include "script/LuaModule.h"
#include "script/ScriptBuffers.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptGuard.h"
#include "script/ScriptPixels.h"
#include "script/ScriptWait.h"

namespace Plugin {

namespace {

// The font load("text") draws with: one for all scripts, set back by every effect run.
struct ScriptFont {
    std::wstring name; // empty: the default family
    float size = 40;
    int32_t decoration = 0;
    float colour[4] = { 1, 1, 1, 1 };
    float secondary[4] = { 0, 0, 0, 1 };
};

ScriptFont& font()
{
    static ScriptFont current;
    return current;
}

void setColour(float (&colour)[4], Lua::Integer rgb)
{
    const auto value = static_cast<uint32_t>(rgb);
    colour[0] = static_cast<float>((value >> 16) & 0xff) / 255;
    colour[1] = static_cast<float>((value >> 8) & 0xff) / 255;
    colour[2] = static_cast<float>(value & 0xff) / 255;
    colour[3] = 1;
}

Render::RenderSection& renderSection(ScriptPluginInstance& run)
{
    auto* section = dynamic_cast<Render::RenderSection*>(&run.getRenderVideoTarget());
    if (!section)
        throw System::Exception("Plugin::ScriptPluginInstance::getRenderVideoTarget", "not effect script.");
    return *section;
}

Cache::CacheService* caches() { return System::Singleton<Cache::CacheService>::findInstance(); }

// A picture that is about to become the object image and may be written to by the script
// gets a texture of its own when it shares one with a cache.
void becomeObject(ScriptPluginInstance& run, std::unique_ptr<Media::ResourceBuffer> picture)
{
    if (picture && picture->sharesTexture())
        picture->ownTexture();
    run.setResourceBuffer(std::move(picture));
}

// A side of an image whose size a script chooses, clamped to the texture limit. The frame's
// budget of temporary pixels is the named store's; it does not refuse the object image.
// (Files and movie frames are as big as the readers and caches let them be, as for the
// inputs of the timeline.)
uint32_t imageSide(Lua::Integer side)
{
    return static_cast<uint32_t>(std::min<Lua::Integer>(side, ScriptBuffers::maxSide));
}

// The range arguments (x, y, w, h) at k, fitted into a width × height image.
struct Range {
    int32_t x, y, w, h;
};
// The four numbers of a range as the script gives them, before they are fitted to an image.
struct RangeArguments {
    Lua::Integer x, y, w, h;
};
RangeArguments readRangeArguments(LuaModule& lua, lua_State* L, int k)
{
    return { lua.luaL_checkinteger(L, k), lua.luaL_checkinteger(L, k + 1), lua.luaL_checkinteger(L, k + 2),
        lua.luaL_checkinteger(L, k + 3) };
}
Range fitRange(const RangeArguments& range, uint32_t width, uint32_t height)
{
    const auto W = static_cast<Lua::Integer>(width);
    const auto H = static_cast<Lua::Integer>(height);
    const Lua::Integer x = std::clamp<Lua::Integer>(range.x, 0, W);
    const Lua::Integer y = std::clamp<Lua::Integer>(range.y, 0, H);
    const Lua::Integer w = std::clamp<Lua::Integer>(range.w, 0, W - x);
    const Lua::Integer h = std::clamp<Lua::Integer>(range.h, 0, H - y);
    return { static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w), static_cast<int32_t>(h) };
}

bool isSceneName(const std::wstring& name) { return !name.empty() && name.front() == L'*'; }

int loadMovie(LuaModule& lua, lua_State* L, int k, ScriptPluginInstance& run)
{
    const char* text = lua.luaL_checklstring(L, k, nullptr);
    if (!*text)
        return 0;
    const double time = lua.lua_gettop(L) > k ? lua.luaL_checknumber(L, k + 1) : run.objectSeconds();
    if (lua.lua_gettop(L) > k + 1)
        lua.luaL_checkinteger(L, k + 2);
    const std::string name = text;
    const std::wstring wide = System::toWide(name);
    const std::wstring path = isSceneName(wide) ? wide : run.scriptFilePath(name);
    Cache::CacheService* cache = caches();
    std::shared_ptr<Media::ImageBuffer> picture;
    if (cache) {
        if (isSceneName(path)) {
            // A scene frame is rendered by the walk that runs this script, and that
            // render's scripts and drawing tasks need the lock.
            const ScriptWait wait;
            cache->imageCache.preloadVideoFrame(path, 0, time);
            picture = cache->imageCache.getVideoFrame(path, 0, time);
        } else {
            picture = cache->imageCache.getVideoFrame(path, 0, time);
        }
    }
    becomeObject(run, picture ? Cache::VramCache::makeTexture(picture) : nullptr);
    double length = 0;
    if (cache)
        if (const auto file = cache->sources.getInputFile(path, Cache::InputAccess::kindVideo)) {
            const auto& info = file->info();
            if (info.rate > 0)
                length = static_cast<double>(info.frameCount) * info.scale / info.rate;
        }
    lua.lua_pushnumber(L, length);
    return 1;
}

int loadImage(LuaModule& lua, lua_State* L, int k, ScriptPluginInstance& run)
{
    const std::string name = lua.luaL_checklstring(L, k, nullptr);
    if (name.empty())
        return 0;
    Cache::CacheService* cache = caches();
    auto picture = cache ? cache->vramCache.getImageTexture(run.scriptFilePath(name)) : nullptr;
    becomeObject(run, std::move(picture));
    return 0;
}

int loadText(LuaModule& lua, lua_State* L, int k, ScriptPluginInstance& run)
{
    const char* text = lua.luaL_checklstring(L, k, nullptr);
    const int count = lua.lua_gettop(L);
    const double speed = count > k ? lua.luaL_checknumber(L, k + 1) : 0;
    const double time = count > k + 1 ? lua.luaL_checknumber(L, k + 2) : run.objectSeconds();
    Media::TextDrawSettings settings;
    settings.text = System::toWide(text);
    settings.speed = speed;
    settings.time = time;
    const ScriptFont& current = font();
    settings.fontName = current.name;
    settings.size = current.size;
    Effect::TextObjectInput::applyDecoration(settings, current.decoration);
    std::copy(std::begin(current.colour), std::end(current.colour), settings.colour);
    std::copy(std::begin(current.secondary), std::end(current.secondary), settings.secondaryColour);
    const auto* fonts = System::Singleton<Media::FontManager>::findInstance();
    if (!fonts)
        throw System::Exception("Plugin::LuaInstance::load", "the font list is not loaded.");
    Media::TextDraw draw(*fonts, settings);
    // The rasteriser cuts the image to the texture limit and the temporary-image budget.
    if (auto picture = draw.createBuffer({}))
        becomeObject(run, std::move(picture));
    return 0;
}

// The index of a name of the shared figure list, or -1.
int32_t figureIndex(const std::wstring& name)
{
    const Resource::FigureList* list = Effect::InputSources::figureList();
    if (!list)
        return -1;
    const auto& entries = list->getEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return static_cast<int32_t>(i);
    return -1;
}

int loadFigure(LuaModule& lua, lua_State* L, int k, ScriptPluginInstance& run)
{
    const char* text = lua.luaL_checklstring(L, k, nullptr);
    const int count = lua.lua_gettop(L);
    float colour[4] = { 1, 1, 1, 1 };
    if (count > k)
        setColour(colour, lua.luaL_checkinteger(L, k + 1));
    const Lua::Integer size = count > k + 1 ? lua.luaL_checkinteger(L, k + 2) : 100;
    const auto lineWidth = static_cast<float>(count > k + 2 ? lua.luaL_checknumber(L, k + 3) : 4000);
    const bool round = count > k + 3 && lua.lua_toboolean(L, k + 4) != 0;
    const std::wstring name = System::toWide(text);
    if (size <= 0) {
        run.setResourceBuffer(nullptr);
        return 0;
    }
    const uint32_t side = imageSide(size);
    if (const int32_t index = figureIndex(name); index >= 0) {
        const Effect::VideoContext& video = run.getRenderVideoTarget();
        becomeObject(run,
            Effect::InputSources::figureList()->createFigureImage(index,
                static_cast<uint32_t>(std::max(0, video.sceneWidth)),
                static_cast<uint32_t>(std::max(0, video.sceneHeight)), side, side, colour, lineWidth, round,
                Media::PixelFormat::unknown));
        return 0;
    }
    if (!System::File::exists(name) || System::File::isDirectory(name))
        throw ScriptFunctions::ScriptError("figure not exist");
    auto picture = Media::SvgDocument::renderToResourceBuffer(name, side, side, colour, Media::PixelFormat::unknown);
    if (!picture)
        throw ScriptFunctions::ScriptError("not supported figure file");
    becomeObject(run, std::move(picture));
    return 0;
}

int loadPlane(LuaModule& lua, lua_State* L, int k, ScriptPluginInstance& run)
{
    const Lua::Integer width = lua.luaL_checkinteger(L, k);
    const Lua::Integer height = lua.luaL_checkinteger(L, k + 1);
    float colour[4] = { 0, 0, 0, 0 };
    if (lua.lua_gettop(L) > k + 1)
        setColour(colour, lua.luaL_checkinteger(L, k + 2));
    if (width < 1 || height < 1) {
        run.setResourceBuffer(nullptr);
        return 0;
    }
    auto picture = std::make_unique<Media::ResourceBuffer>(imageSide(width), imageSide(height));
    picture->createTexture2D();
    picture->clear(colour[0], colour[1], colour[2], colour[3]);
    run.setResourceBuffer(std::move(picture));
    return 0;
}

int loadFramebuffer(LuaModule& lua, lua_State* L, int k, ScriptPluginInstance& run)
{
    const int count = lua.lua_gettop(L);
    const bool raw = (count == k || count == k + 4) && lua.lua_toboolean(L, count) != 0;
    Media::RenderBuffer* frame = run.getRenderVideoTarget().target;
    Range range { 0, 0, 0, 0 };
    if (frame)
        range = { 0, 0, static_cast<int32_t>(frame->width), static_cast<int32_t>(frame->height) };
    if (count >= k + 3)
        range = fitRange(readRangeArguments(lua, L, k), frame ? frame->width : 0, frame ? frame->height : 0);
    if (!frame || !frame->getTexture() || range.w == 0 || range.h == 0) {
        System::Log::script(run.script().name.c_str(), "invalid framebuffer range");
        return 0;
    }
    auto copy = frame->createResourceBuffer(raw);
    if (static_cast<uint32_t>(range.w) == frame->width && static_cast<uint32_t>(range.h) == frame->height) {
        run.setResourceBuffer(std::move(copy));
        return 0;
    }
    auto part = std::make_unique<Media::ResourceBuffer>(static_cast<uint32_t>(range.w), static_cast<uint32_t>(range.h));
    part->createTexture2D();
    part->copyRegionFrom(*copy, range.x, range.y, range.w, range.h);
    run.setResourceBuffer(std::move(part));
    return 0;
}

int loadTempbuffer(LuaModule& lua, lua_State* L, int k, ScriptPluginInstance& run)
{
    const bool ranged = lua.lua_gettop(L) >= k;
    const RangeArguments asked = ranged ? readRangeArguments(lua, L, k) : RangeArguments {};
    const std::shared_ptr<Media::ResourceBuffer> buffer = ScriptBuffers::store(run).find(L"tempbuffer");
    if (!buffer || !buffer->getTexture())
        throw ScriptFunctions::ScriptError("tempbuffer not exist");
    Range range { 0, 0, static_cast<int32_t>(buffer->width), static_cast<int32_t>(buffer->height) };
    if (ranged)
        range = fitRange(asked, buffer->width, buffer->height);
    if (range.w == 0 || range.h == 0) {
        System::Log::script(run.script().name.c_str(), "invalid tempbuffer range");
        return 0;
    }
    Media::ResourceBuffer* image = run.resourceBuffer();
    if (!image || !image->getTexture()) {
        run.setResourceBuffer(buffer->clone());
        return 0;
    }
    if (image->width != static_cast<uint32_t>(range.w) || image->height != static_cast<uint32_t>(range.h)) {
        auto resized
            = std::make_unique<Media::ResourceBuffer>(static_cast<uint32_t>(range.w), static_cast<uint32_t>(range.h));
        resized->createTexture2D();
        run.setResourceBuffer(std::move(resized));
        image = run.resourceBuffer();
    }
    image->copyRegionFrom(*buffer, range.x, range.y, range.w, range.h);
    return 0;
}

bool isVideoMedia(const Effect::EffectBase& effect)
{
    return effect.mediaType == Effect::EffectBase::mediaVideo
        || effect.mediaType == Effect::EffectBase::mediaVideoAudio;
}

int loadLayer(LuaModule& lua, lua_State* L, int k, ScriptPluginInstance& run)
{
    const Lua::Integer number = lua.luaL_checkinteger(L, k);
    const bool withFilters = lua.lua_gettop(L) > k && lua.lua_toboolean(L, k + 1) != 0;
    Render::RenderSection copy = renderSection(run);
    std::shared_ptr<Edit::Object> object;
    if (copy.scene && number >= 1 && number <= copy.scene->layerCount())
        object = Render::RenderSection::findObject(
            *copy.scene, static_cast<int32_t>(number - 1), copy.frame, Render::RenderSection::mediaVideo);
    Effect::EffectBase* input = object ? Render::RenderSection::topEffect(*object) : nullptr;
    if (!input || input->type != Effect::EffectBase::typeInput || input->disable || !isVideoMedia(*input)) {
        run.setResourceBuffer(nullptr);
        return 0;
    }
    // The other object renders on its own: its own time and chain, no anchors, no hand-over.
    copy.chain = std::make_shared<Render::RenderSection::Chain>(Render::RenderSection::Chain { object });
    copy.anchorList = nullptr;
    copy.handOver = nullptr;
    copy.vertexList.reset();
    copy.setCurrentObject(object);
    auto picture = input->inputVideo(copy);
    if (withFilters)
        for (const auto& effect : object->effects) {
            if (!picture)
                break;
            if (effect.get() == input || effect->type != Effect::EffectBase::typeFilter || effect->disable
                || !isVideoMedia(*effect))
                continue;
            picture = effect->filterVideo(copy, std::move(picture));
        }
    becomeObject(run, std::move(picture));
    return 0;
}

int loadBefore(LuaModule&, lua_State*, int, ScriptPluginInstance& run)
{
    Render::RenderSection& section = renderSection(run);
    std::unique_ptr<Media::ResourceBuffer> picture;
    if (section.handOver)
        picture = std::move(*section.handOver);
    becomeObject(run, std::move(picture));
    return 0;
}

using Loader = int (*)(LuaModule&, lua_State*, int, ScriptPluginInstance&);

const std::unordered_map<std::string, Loader>& loaders()
{
    static const std::unordered_map<std::string, Loader> table = { { "movie", loadMovie }, { "image", loadImage },
        { "text", loadText }, { "figure", loadFigure }, { "plane", loadPlane }, { "framebuffer", loadFramebuffer },
        { "tempbuffer", loadTempbuffer }, { "layer", loadLayer }, { "before", loadBefore } };
    return table;
}

// The type of data given without one: an image or movie file by the extensions the input
// service reads, an SVG file or a figure of the list as a figure, anything else as text.
std::string inferredType(const std::string& data)
{
    const std::wstring wide = System::toWide(data);
    if (System::FileName::findFilterIndex(Effect::InputSources::imageFilter(), wide) != 0)
        return "image";
    if (System::FileName::findFilterIndex(Effect::InputSources::videoFilter(), wide) != 0)
        return "movie";
    if (System::FileName::getExtension(wide) == L"svg" || figureIndex(wide) >= 0)
        return "figure";
    return "text";
}

} // namespace

void ScriptLoad::resetFont() { font() = ScriptFont {}; }

// load(type, ...) or load(data, ...). Every loader reads its arguments before it makes
// anything of its own: an argument error leaves through the engine, past C++ destructors.
int ScriptLoad::load(LuaModule& lua, lua_State* L)
{
    const char* name = lua.luaL_checklstring(L, 1, nullptr);
    auto found = loaders().find(name);
    int first = 2;
    if (found == loaders().end()) {
        found = loaders().find(inferredType(name));
        first = 1;
        if (found == loaders().end())
            throw ScriptFunctions::ScriptError("invalid load type");
    }
    ScriptPluginInstance& run = ScriptGuard::instance();
    // A loaded image is drawn as it is unless the script places it.
    Effect::DrawRecord& view = run.getRenderVideoTarget().drawRecord;
    view.x = view.y = view.z = 0;
    view.rx = view.ry = view.rz = 0;
    view.sx = view.sy = view.sz = 1;
    view.cx = view.cy = view.cz = 0;
    view.alpha = 1;
    const int results = found->second(lua, L, first, run);
    if (auto* instance = dynamic_cast<LuaInstance*>(&run))
        instance->writeObjectVariables();
    run.pixels().dropReadBack();
    return results;
}

// setfont(name [, size [, type [, colour [, colour2]]]]): only the arguments given change.
int ScriptLoad::setfont(LuaModule& lua, lua_State* L)
{
    const int count = lua.lua_gettop(L);
    if (count < 1)
        return 0;
    ScriptFont& current = font();
    current.name = System::toWide(lua.luaL_checklstring(L, 1, nullptr));
    if (count >= 2)
        current.size = static_cast<float>(lua.luaL_checknumber(L, 2));
    if (count >= 3)
        current.decoration = static_cast<int32_t>(lua.luaL_checkinteger(L, 3));
    if (count >= 4)
        setColour(current.colour, lua.luaL_checkinteger(L, 4));
    if (count >= 5)
        setColour(current.secondary, lua.luaL_checkinteger(L, 5));
    return 0;
}

} // namespace Plugin
