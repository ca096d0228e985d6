// Name resolution of script images, the frame store's get-or-create, copybuffer and
// clearbuffer.
#include "script/ScriptBuffers.h"

#include <algorithm>
#include <cstring>

#include "effect/context/VideoContext.h"
#include "effect/script/ScriptResource.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/TextureAccess.h"
#include "render/CacheService.h"
#include "render/RenderSection.h"
#include "render/ResourceCache.h"
#include "script/LuaInstance.h"
#include "script/LuaModule.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptGuard.h"
#include "script/ScriptPixels.h"

namespace Plugin {

namespace {

// Gives texture() an object to refer to when a buffer has neither picture nor frame.
const std::shared_ptr<Platform::Gpu::Texture> noTexture;

void logInvalidName(ScriptPluginInstance& run, const char* name)
{
    // A null pointer must not reach %s, hence the substitute word.
    System::Log::script(run.script().name.c_str(), "invalid buffer type. name=%s", name ? name : "unknown");
}

bool hasPixels(const Media::ResourceBuffer* picture)
{
    // A picture can exist without usable pixels: a null pointer, a side of 0 and a missing texture
    // all count as no image.
    return picture && picture->width > 0 && picture->height > 0 && picture->getTexture();
}

// A new picture of the working format, cleared to transparent black.
std::unique_ptr<Media::ResourceBuffer> newPicture(int64_t width, int64_t height)
{
    // The casts to 32 bits lose nothing, as both callers have brought the sides into 1 to maxSide
    // first.
    auto picture = std::make_unique<Media::ResourceBuffer>(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    picture->createTexture2D();
    return picture;
}

// Texels of source onto destination of the same size, as they are. A copy of an image
// onto itself leaves it as it is; it goes through a copy, since a GPU copy must not read
// the texture it writes.
void plainCopy(const std::shared_ptr<Platform::Gpu::Texture>& destination,
    const std::shared_ptr<Platform::Gpu::Texture>& source, uint32_t width, uint32_t height)
{
    constexpr const char* place = "Plugin::LuaInstance::copybuffer";
    if (destination == source) {
        Media::ResourceBuffer copy(width, height);
        copy.createTexture2D();
        Media::copyTexture(place, copy.getTexture(), source);
        Media::copyTexture(place, destination, copy.getTexture());
    } else {
        Media::copyTexture(place, destination, source);
    }
}

// After the object image changed: the script's obj fields follow it and the read-back
// copy is dropped.
void objectChanged(ScriptPluginInstance& run)
{
    // Another kind of run has no fields to refresh here and only loses its read-back copy.
    if (auto* lua = dynamic_cast<LuaInstance*>(&run)) {
        lua->readObjectVariables();
        lua->writeObjectVariables();
    }
    run.pixels().dropReadBack();
}

} // namespace

// The picture wins over the frame; with neither, both sides are 0.
uint32_t ScriptBuffer::width() const { return picture ? picture->width : frame ? frame->width : 0; }

uint32_t ScriptBuffer::height() const { return picture ? picture->height : frame ? frame->height : 0; }

const std::shared_ptr<Platform::Gpu::Texture>& ScriptBuffer::texture() const
{
    return picture ? picture->getTexture() : frame ? frame->getTexture() : noTexture;
}

const std::shared_ptr<Platform::Gpu::Texture>& ScriptBuffer::writableTexture() const
{
    // ownTexture has to run before texture() is asked, since it may give the picture another
    // texture. A frame is written in place.
    if (picture)
        picture->ownTexture();
    return texture();
}

const void* ScriptBuffer::identity() const
{
    // Both pointers become one type so that addresses can be compared. Two empty buffers both give
    // null and so count as the same image.
    return picture ? static_cast<const void*>(picture) : static_cast<const void*>(frame);
}

bool ScriptBuffers::isStoreName(const std::string& name)
{
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: "cache:a" passes, "mycache:a" does not.
    return name == "tempbuffer" || name.rfind("cache:", 0) == 0;
}

std::string ScriptBuffers::longName(const std::string& name)
{
    // Only whole names are replaced: "tmp" becomes "tempbuffer", while "cache:tmp" stays as it is.
    if (name == "obj")
        return "object";
    if (name == "tmp")
        return "tempbuffer";
    if (name == "frm")
        return "framebuffer";
    return name;
}

Render::ResourceCache& ScriptBuffers::store(ScriptPluginInstance& run)
{
    // The context must be a render section that has a store; either one missing ends in the
    // exception, so the reference returned is valid.
    auto* section = dynamic_cast<Render::RenderSection*>(&run.getRenderVideoTarget());
    if (!section || !section->resourceCache)
        throw System::Exception("Plugin::ScriptPluginInstance::getRenderVideoTarget", "not effect script.");
    return *section->resourceCache;
}

std::shared_ptr<Media::ResourceBuffer> ScriptBuffers::getOrCreate(
    Render::ResourceCache& store, const std::string& name, int64_t width, int64_t height)
{
    if (width < 1 || height < 1)
        throw ScriptFunctions::ScriptError("invalid buffer size");
    // A picture has at most maxSide pixels a side; a larger one asked for is that large.
    // One above the store's budget is kept until the next one is stored.
    width = std::min(width, maxSide);
    // Each side is cut by itself, so the proportions may change: 20000 × 10 becomes 16384 × 10.
    height = std::min(height, maxSide);
    const std::wstring key = System::toWide(name);
    std::shared_ptr<Media::ResourceBuffer> picture = store.find(key);
    // A stored picture is reused only at exactly this size, and then with its old pixels; a new
    // one starts transparent.
    if (!picture || picture->width != width || picture->height != height)
        picture = newPicture(width, height);
    store.insert(key, picture);
    return picture;
}

ScriptBuffer ScriptBuffers::find(ScriptPluginInstance& run, const char* name)
{
    // A null name becomes empty text, which matches no branch, so it is logged and gives an empty
    // buffer.
    const std::string text = name ? name : "";
    ScriptBuffer buffer;
    if (text == "object") {
        buffer.picture = run.resourceBuffer();
    } else if (isStoreName(text)) {
        // The shared pointer is taken first and picture borrows from it, so the picture outlives
        // its entry in the store if that is dropped during the call.
        buffer.held = store(run).find(System::toWide(text));
        buffer.picture = buffer.held.get();
    } else if (text == "framebuffer") {
        buffer.frame = run.getRenderVideoTarget().target;
    } else {
        logInvalidName(run, name);
    }
    return buffer;
}

ScriptBuffer ScriptBuffers::prepare(ScriptPluginInstance& run, const char* name, int64_t width, int64_t height)
{
    const std::string text = name ? name : "";
    ScriptBuffer buffer;
    if (text == "object") {
        if (width < 1 || height < 1)
            throw ScriptFunctions::ScriptError("invalid buffer size");
        width = std::min(width, maxSide);
        height = std::min(height, maxSide);
        Media::ResourceBuffer* image = run.resourceBuffer();
        // An object image of this size keeps its pixels. Otherwise a transparent one takes its
        // place, and the read-back copy goes because it shows the old pixels. The obj fields are
        // not refreshed here, unlike in objectChanged.
        if (!hasPixels(image) || image->width != width || image->height != height) {
            run.setResourceBuffer(newPicture(width, height));
            run.pixels().dropReadBack();
        }
        // Asked for again, because the pointer in image may be to the picture just replaced.
        buffer.picture = run.resourceBuffer();
    } else if (isStoreName(text)) {
        buffer.held = getOrCreate(store(run), text, width, height);
        buffer.picture = buffer.held.get();
    } else if (text == "framebuffer") {
        Media::RenderBuffer* frame = run.getRenderVideoTarget().target;
        // The frame is only matched, never made or resized, so the size is compared as asked,
        // without the cut to maxSide.
        if (frame && frame->width == width && frame->height == height)
            buffer.frame = frame;
        else
            System::Log::script(run.script().name.c_str(), "different buffer size");
    } else {
        logInvalidName(run, name);
    }
    return buffer;
}

// copybuffer(destination, source) → whether a copy was made.
int ScriptBuffers::copybuffer(LuaModule& lua, lua_State* L)
{
    // Both arguments are read before any string is made: a missing one raises a Lua error,
    // which passes no destructor.
    const char* destinationName = lua.luaL_checklstring(L, 1, nullptr);
    const char* sourceName = lua.luaL_checklstring(L, 2, nullptr);
    // As a destination "frm" stays short, matches no branch below and ends in "invalid buffer
    // type" once the source has pixels; "framebuffer" written out is accepted. As a source, "frm"
    // does become "framebuffer".
    const std::string destination
        = std::strcmp(destinationName, "frm") == 0 ? destinationName : longName(destinationName);
    const std::string source = longName(sourceName);
    ScriptPluginInstance& run = ScriptGuard::instance();
    Effect::VideoContext& video = run.getRenderVideoTarget();
    const auto invalid = [] { return ScriptFunctions::ScriptError("invalid buffer type"); };

    // The picture to copy from: the object image, a stored picture or the frame.
    std::shared_ptr<Platform::Gpu::Texture> from;
    // Each source branch either finishes by itself or fills from, width and height for the common
    // copy at the end. A source without pixels gives false and leaves the destination untouched.
    uint32_t width = 0, height = 0;
    // Declared out here so that a stored source lives through getOrCreate, whose insert may push
    // other pictures out of the store.
    std::shared_ptr<Media::ResourceBuffer> held;
    if (source == "framebuffer") {
        Media::RenderBuffer* frame = video.target;
        if (!frame || !frame->getTexture() || frame->width == 0 || frame->height == 0)
            return lua.lua_pushboolean(L, 0), 1;
        if (destination == "object") {
            // The object image is replaced whole, so no sizes have to match; the common copy
            // serves only stores and the frame.
            run.setResourceBuffer(frame->createResourceBuffer(true));
            objectChanged(run);
            return lua.lua_pushboolean(L, 1), 1;
        }
        from = frame->getTexture();
        width = frame->width;
        height = frame->height;
    } else if (source == "object") {
        Media::ResourceBuffer* image = run.resourceBuffer();
        if (!hasPixels(image))
            return lua.lua_pushboolean(L, 0), 1;
        // Checked after the pixels: object onto object is an error only when there is an image,
        // and gives false otherwise.
        if (destination == "object")
            throw invalid();
        from = image->getTexture();
        width = image->width;
        height = image->height;
    } else if (source.rfind("image:", 0) == 0) {
        // The file through the image cache, so that a file used every frame is read once.
        Cache::CacheService* caches = System::Singleton<Cache::CacheService>::findInstance();
        // substr(6) drops the prefix, so "image:a.png" looks up "a.png". Without a cache service
        // the picture is null and the script gets false.
        std::unique_ptr<Media::ResourceBuffer> picture
            = caches ? caches->vramCache.getImageTexture(run.scriptFilePath(source.substr(6))) : nullptr;
        if (!hasPixels(picture.get()))
            return lua.lua_pushboolean(L, 0), 1;
        // An image cannot go straight to the frame. The file is looked up first, so one that
        // yields no picture gives false rather than this error.
        if (destination != "object" && !isStoreName(destination))
            throw invalid();
        // The cache's texture stays as it is whatever the script writes afterwards.
        picture->ownTexture();
        if (destination == "object") {
            run.setResourceBuffer(std::move(picture));
            objectChanged(run);
        } else {
            // Ownership becomes shared because the store and the drawing target may both keep the
            // picture. A drawing target that is not set stays unset.
            std::shared_ptr<Media::ResourceBuffer> stored = std::move(picture);
            store(run).insert(System::toWide(destination), stored);
            if (destination == "tempbuffer" && run.drawTarget)
                run.drawTarget = stored;
        }
        return lua.lua_pushboolean(L, 1), 1;
    } else if (isStoreName(source)) {
        held = store(run).find(System::toWide(source));
        if (!hasPixels(held.get()))
            return lua.lua_pushboolean(L, 0), 1;
        if (destination == "object") {
            // The store goes on owning its picture, so the object image takes a clone.
            run.setResourceBuffer(held->clone());
            objectChanged(run);
            return lua.lua_pushboolean(L, 1), 1;
        }
        from = held->getTexture();
        width = held->width;
        height = held->height;
    } else {
        throw invalid();
    }

    if (isStoreName(destination)) {
        // For "tempbuffer" onto itself the size already matches, the same picture comes back, and
        // plainCopy meets two equal textures.
        const auto picture = getOrCreate(store(run), destination, width, height);
        plainCopy(picture->getTexture(), from, width, height);
        // The drawing target follows "tempbuffer", which may be a new picture now.
        if (destination == "tempbuffer" && run.drawTarget)
            run.drawTarget = picture;
    } else if (destination == "framebuffer") {
        Media::RenderBuffer* frame = video.target;
        // A stored picture takes the source's size, but the frame does not: 1920 × 1080 onto a
        // 1280 × 720 frame is an error.
        if (!frame || frame->width != width || frame->height != height)
            throw ScriptFunctions::ScriptError("different buffer size");
        plainCopy(frame->getTexture(), from, width, height);
    } else {
        // Unknown destinations end here, "frm" included; "object" was dealt with in the source
        // branches.
        throw invalid();
    }
    lua.lua_pushboolean(L, 1);
    return 1;
}

// clearbuffer(name [, colour]): opaque colour 0xRRGGBB, or transparent black.
int ScriptBuffers::clearbuffer(LuaModule& lua, lua_State* L)
{
    // Both arguments are read before the name becomes a string.
    const char* nameText = lua.luaL_checklstring(L, 1, nullptr);
    float colour[4] = { 0, 0, 0, 0 };
    if (lua.lua_gettop(L) >= 2) {
        // Bits above the lowest 24 are ignored. 0xFF8000 gives red 1, green 128/255, about 0.502,
        // and blue 0.
        const auto rgb = static_cast<uint32_t>(lua.luaL_checkinteger(L, 2));
        colour[0] = static_cast<float>((rgb >> 16) & 0xff) / 255;
        colour[1] = static_cast<float>((rgb >> 8) & 0xff) / 255;
        colour[2] = static_cast<float>(rgb & 0xff) / 255;
        colour[3] = 1;
    }
    // longName is not applied here, so "obj", "tmp" and "frm" raise the error below.
    const std::string name = nameText;
    ScriptPluginInstance& run = ScriptGuard::instance();
    if (name != "object" && name != "framebuffer" && !isStoreName(name))
        throw ScriptFunctions::ScriptError("invalid buffer type. target");
    const ScriptBuffer buffer
        = name == "object" ? ScriptBuffer { run.resourceBuffer(), nullptr, nullptr } : find(run, name.c_str());
    // A valid name may still have no image, such as a "cache:" name not yet stored; the call then
    // does nothing and raises no error.
    if (buffer.picture && buffer.picture->getTexture())
        buffer.picture->clear(colour[0], colour[1], colour[2], colour[3]);
    else if (buffer.frame && buffer.frame->getTexture())
        buffer.frame->clear({ colour[0], colour[1], colour[2], colour[3] });
    return 0;
}

} // namespace Plugin
