// Plugin::ScriptPixels: pixel access of an effect script run (pixeloption, getpixel,
// putpixel, copypixel, getpixeldata, putpixeldata) and the run's pixel state. Reads
// come from an 8-bit copy of the whole image read back once; single-pixel writes are
// queued and applied together, in order, when anything else touches the images (or the
// run ends), so that thousands of them cost one read-back and one upload.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/LuaApi.h"

namespace Media {
class ImageBuffer;
}

namespace Plugin {

class LuaModule;
class ScriptPluginInstance;

class ScriptPixels {
public:
    enum Type { colourAndAlpha = 0, rgb = 1, yc = 2 };

    int type = colourAndAlpha;
    bool readFrame = false; // read source: the frame, else the object image
    bool writeFrame = false; // write target: the frame, else the object image
    int blend = -1; // blend of single-pixel writes; below 0 replaces

    // Drops the read-back copy (of any image, or only of the image of that identity).
    void dropReadBack();
    void dropReadBackOf(const void* identity);
    // Applies the queued writes to the images, in the order they were made.
    void apply(ScriptPluginInstance& run);

    static int pixeloption(LuaModule& lua, lua_State* L);
    static int getpixel(LuaModule& lua, lua_State* L);
    static int putpixel(LuaModule& lua, lua_State* L);
    static int copypixel(LuaModule& lua, lua_State* L);
    static int getpixeldata(LuaModule& lua, lua_State* L);
    static int putpixeldata(LuaModule& lua, lua_State* L);

private:
    struct Write {
        bool copy = false;
        bool fromFrame = false; // copies: the source image
        bool toFrame = false;
        int32_t x = 0, y = 0; // target position
        int32_t sx = 0, sy = 0; // copies: source position
        float colour[4] {}; // puts: premultiplied RGBA
        int blend = -1;
    };

    // The straight 8-bit copy of the read source (B, G, R, A bytes); null when the
    // source does not exist or is empty.
    const Media::ImageBuffer* readSource(ScriptPluginInstance& run);
    // Queues a write at the current blend and write target; a full queue is applied at once.
    void queue(ScriptPluginInstance& run, Write write);

    std::vector<Write> queued_;
    std::shared_ptr<Media::ImageBuffer> readBack_;
    const void* readBackOf_ = nullptr;
    uint32_t readBackWidth_ = 0, readBackHeight_ = 0;
};

} // namespace Plugin
