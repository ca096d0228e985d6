// Plugin::ScriptBuffers: the images an effect script names ("object", "framebuffer",
// "tempbuffer" and "cache:" names) and the functions that work on whole buffers,
// copybuffer and clearbuffer. Named temporary pictures live in the frame render's own
// store, so renders of different frames side by side never share them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "script/LuaApi.h"

namespace Media {
class RenderBuffer;
class ResourceBuffer;
} // namespace Media
namespace Platform::Gpu {
class Texture;
}
namespace Render {
class ResourceCache;
}

namespace Plugin {

class ScriptPluginInstance;

// One image a script names: a picture (the object image or a stored one) or the frame
// being composed. Lives for one function call.
struct ScriptBuffer {
    Media::ResourceBuffer* picture = nullptr;
    Media::RenderBuffer* frame = nullptr;
    std::shared_ptr<Media::ResourceBuffer> held; // keeps a stored picture alive for the call

    explicit operator bool() const { return picture || frame; }
    uint32_t width() const;
    uint32_t height() const;
    const std::shared_ptr<Platform::Gpu::Texture>& texture() const;
    // The texture to write into: a picture that shares its texture with a cache gets one
    // of its own first, so that the cached picture stays as it was.
    const std::shared_ptr<Platform::Gpu::Texture>& writableTexture() const;
    // Whether two names denote the same image.
    const void* identity() const;
};

class ScriptBuffers {
public:
    // The largest side of a script's image (the texture limit).
    static constexpr int64_t maxSide = 16384;

    // "tempbuffer" or a "cache:" name: a picture of the frame render's store.
    static bool isStoreName(const std::string& name);
    // "obj", "tmp" and "frm" for their long names; others unchanged.
    static std::string longName(const std::string& name);
    // The frame render's store; throws "not effect script." outside a render section.
    static Render::ResourceCache& store(ScriptPluginInstance& run);
    // The existing image of a name; none (logged for an unknown name) otherwise.
    static ScriptBuffer find(ScriptPluginInstance& run, const char* name);
    // The image of a name at width × height, made or resized as needed; none (logged)
    // for an unknown name or a frame of another size. A side beyond maxSide is maxSide;
    // a side below 1 is a script error.
    static ScriptBuffer prepare(ScriptPluginInstance& run, const char* name, int64_t width, int64_t height);
    // The store's picture of that name at that size (each side at most maxSide): the
    // existing one, or a new one, kept even when it alone is over the store's budget.
    static std::shared_ptr<Media::ResourceBuffer> getOrCreate(
        Render::ResourceCache& store, const std::string& name, int64_t width, int64_t height);

    static int copybuffer(class LuaModule& lua, lua_State* L);
    static int clearbuffer(class LuaModule& lua, lua_State* L);
};

} // namespace Plugin
