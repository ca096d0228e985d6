// Pixel access of effect scripts: the read-back copy, the queue of single-pixel writes
// and the whole-array transfers.
#include "script/ScriptPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "effect/context/VideoContext.h"
#include "effect/script/ScriptResource.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "media/GpuFormat.h"
#include "media/ImageBuffer.h"
#include "media/PixelShader.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/ShaderResource.h"
#include "media/ShaderSet.h"
#include "media/TextureAccess.h"
#include "script/LuaInstance.h"
#include "script/LuaModule.h"
#include "script/ScriptBuffers.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptGuard.h"

namespace Plugin {

namespace {

// A queue this long is applied at once, so that a script writing without end holds a
// bounded amount of memory.
constexpr size_t maxQueued = 1 << 20;

// A pixel coordinate argument, clamped to 32 bits.
int32_t coordinateAt(LuaModule& lua, lua_State* L, int index)
{
    // Clamping first keeps a huge coordinate off the image: a plain cast would wrap 4294967296 to
    // 0 and hit the first column.
    return static_cast<int32_t>(std::clamp<Lua::Integer>(lua.luaL_checkinteger(L, index), INT32_MIN, INT32_MAX));
}

// Widens a half to a float by moving its bits: the exponent is rebased from a bias of 15 to one of
// 127 and the 10 mantissa bits move up by 13. For example 0x3c00 has exponent 15, which becomes
// 127 with an empty mantissa: 1.0.
float halfToFloat(uint16_t h)
{
    const uint32_t sign = (h & 0x8000u) << 16;
    const uint32_t exponent = (h >> 10) & 0x1f;
    uint32_t mantissa = h & 0x3ffu;
    uint32_t bits;
    if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else {
            // A subnormal half: normalise it.
            int e = -1;
            // Shifts until the leading one reaches bit 10 and counts the extra shifts in e. The
            // smallest half, 0x0001, takes ten shifts, so e ends at 9 and the exponent becomes
            // 103: 2 to the power -24.
            do {
                ++e;
                mantissa <<= 1;
            } while ((mantissa & 0x400u) == 0);
            bits = sign | (static_cast<uint32_t>(127 - 15 - e) << 23) | ((mantissa & 0x3ffu) << 13);
        }
    } else if (exponent == 31) {
        // Infinity keeps its empty mantissa, and a NaN keeps its payload bits, so it stays a NaN.
        bits = sign | 0x7f800000u | (mantissa << 13);
    } else {
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    }
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Rounds to the nearest half, ties to even; overflow becomes infinity.
uint16_t floatToHalf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    const auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const uint32_t exponent = (bits >> 23) & 0xff;
    uint32_t mantissa = bits & 0x7fffffu;
    // The mantissa of a NaN is not carried over; one fixed bit is set instead, because dropping
    // the low bits of some NaNs would leave an empty mantissa, which means infinity.
    if (exponent == 0xff)
        return static_cast<uint16_t>(sign | 0x7c00u | (mantissa ? 0x200u : 0));
    const int e = static_cast<int>(exponent) - 127 + 15;
    if (e >= 31)
        return static_cast<uint16_t>(sign | 0x7c00u);
    // Too small for a normal half: the result is a subnormal, or a signed zero below half of the
    // smallest one.
    if (e <= 0) {
        if (e < -10)
            return sign;
        // The implicit leading one has to be made explicit, since a subnormal has none. For 2 to
        // the power -15, e is 0, the shift is 14 and 0x800000 becomes 0x200.
        mantissa |= 0x800000u;
        const int shift = 14 - e;
        uint32_t half = mantissa >> shift;
        // The bits shifted out are compared with half a unit of the last place kept. On a tie only
        // an odd result is raised, which makes it even. A carry up to 0x400 gives the smallest
        // normal half.
        const uint32_t rest = mantissa & ((1u << shift) - 1);
        const uint32_t middle = 1u << (shift - 1);
        if (rest > middle || (rest == middle && (half & 1)))
            ++half;
        return static_cast<uint16_t>(sign | half);
    }
    uint32_t half = (static_cast<uint32_t>(e) << 10) | (mantissa >> 13);
    // The 13 dropped bits decide the rounding, with 0x1000 as the tie. 65520 lies midway between
    // 65504 and the next step, its kept bits are odd, and so it carries to 0x7c00, infinity.
    const uint32_t rest = mantissa & 0x1fffu;
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1)))
        ++half; // may carry into the exponent, which is right
    return static_cast<uint16_t>(sign | half);
}

// A missing image, an empty one and one without a texture all count as having no pixels, so
// callers need a single test.
bool hasPixels(const Media::ResourceBuffer* picture)
{
    return picture && picture->width > 0 && picture->height > 0 && picture->getTexture();
}

bool hasPixels(const Media::RenderBuffer* frame)
{
    return frame && frame->width > 0 && frame->height > 0 && frame->getTexture();
}

// The image straight (colour divided by alpha) in 8 bits per channel.
std::shared_ptr<Media::ImageBuffer> readStraight(const ScriptBuffer& buffer, Media::PixelFormat format)
{
    // The frame can be copied out directly. An object image first goes through a render buffer of
    // its own format, so that both end in the same conversion.
    if (buffer.frame)
        return buffer.frame->copyToImageBuffer(format, true);
    Media::RenderBuffer copy(buffer.picture->getFormat());
    copy.createTexture2DForOverwrite(buffer.picture->width, buffer.picture->height);
    Media::copyTexture("Plugin::LuaInstance::getpixel", copy.getTexture(), buffer.picture->getTexture());
    return copy.copyToImageBuffer(format, true);
}

// The image straight (colour divided by alpha) in format, an 8-bit RGBA or BGRA, as
// tightly packed rows of width × 4 bytes into data: the rows of a script's pixel array.
void readStraightRows(
    const ScriptBuffer& buffer, Media::PixelFormat format, uint32_t width, uint32_t height, uint8_t* data)
{
    Shader::ShaderSet* set = Resource::ShaderResource().shaderSet;
    if (!set)
        throw System::Exception("Plugin::LuaInstance::getpixeldata", "shader set is not created.");
    Media::RenderBuffer straight(format);
    straight.createTexture2DForOverwrite(width, height); // the pass writes every pixel
    // The division by alpha is done by a shader pass into the 8-bit target, so the source image
    // itself is left as it was.
    set->unpremultiply.drawViewToRenderBuffer(straight, buffer.texture(), nullptr);
    straight.copyToRGBA(data);
}

// The pixel format of a format name; unknown (logged) for any other name.
Media::PixelFormat arrayFormat(ScriptPluginInstance& run, const char* name)
{
    // No name at all means RGBA; the comparison is exact, so other spellings such as "RGBA" end in
    // the log and as unknown.
    if (!name || std::strcmp(name, "rgba") == 0)
        return Media::PixelFormat::rgba8Unorm;
    if (std::strcmp(name, "bgra") == 0)
        return Media::PixelFormat::bgra8Unorm;
    System::Log::script(run.script().name.c_str(), "invalid format type. name=%s", name);
    return Media::PixelFormat::unknown;
}

// Returns the number of values pushed, so that a caller can return it to Lua as its own result
// count.
int pushSize(LuaModule& lua, lua_State* L, uint32_t width, uint32_t height)
{
    lua.lua_pushinteger(L, width);
    lua.lua_pushinteger(L, height);
    return 2;
}

// The image that a write or read of the object or the frame addresses (none: empty).
ScriptBuffer imageOf(ScriptPluginInstance& run, bool frame)
{
    // At most one of the two pointers is set, and the other stays null. Asking for the frame
    // throws in a run that has no video target.
    ScriptBuffer buffer;
    if (frame)
        buffer.frame = run.getRenderVideoTarget().target;
    else
        buffer.picture = run.resourceBuffer();
    // With no object image the test falls to the frame pointer, which is null then and fails too,
    // so the result is empty.
    if (!(buffer.picture ? hasPixels(buffer.picture) : hasPixels(buffer.frame)))
        return {};
    return buffer;
}

// One image's pixels on the CPU while queued writes are applied.
struct LoadedImage {
    // Null after a lookup means that the image does not exist; load() relies on this to avoid
    // looking again.
    std::shared_ptr<Platform::Gpu::Texture> texture;
    uint32_t width = 0, height = 0;
    std::vector<float> pixels; // premultiplied RGBA
    bool written = false;

    // Returns the four floats of a pixel, or null outside the image. In an image 10 wide, (3, 2)
    // is pixel 23 and starts at float 92. The sign test comes first because a negative value would
    // turn into a large unsigned one.
    float* at(int32_t x, int32_t y)
    {
        if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= width || static_cast<uint32_t>(y) >= height)
            return nullptr;
        return &pixels[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
    }
};

// Blends a premultiplied source pixel s over the target pixel d by a single-pixel blend.
void blendPixel(float d[4], const float s[4], int blend)
{
    // Any mode outside 0 to 3, including the default of -1, overwrites all four channels, alpha
    // included.
    if (blend < 0 || blend > 3) {
        std::copy(s, s + 4, d);
        return;
    }
    // The share of the target that shows through. The source colour already carries its alpha, so
    // it is added below without another multiplication.
    const float keep = 1 - s[3];
    for (int c = 0; c < 3; ++c) {
        switch (blend) {
        case 0:
            d[c] = d[c] * keep + s[c];
            break;
        case 1:
            d[c] = d[c] + s[c];
            break;
        case 2:
            d[c] = d[c] - s[c];
            break;
        default:
            // Multiply, weighted by the source alpha. A target of 0.8 under a colour of 0.5 at
            // alpha 0.5 (stored as 0.25) gives 0.4 + 0.2 = 0.6, midway between 0.8 and the full
            // product 0.4.
            d[c] = d[c] * keep + d[c] * s[c];
            break;
        }
    }
    // Alpha accumulates in the same way for all four modes; only the colour channels differ.
    // Nothing is clamped here, so sums above 1 and differences below 0 stay in the floats for
    // later writes.
    d[3] = d[3] * keep + s[3];
}

} // namespace

// Clears the identity with the copy, so that a later comparison cannot match an image whose copy
// is gone.
void ScriptPixels::dropReadBack()
{
    readBack_.reset();
    readBackOf_ = nullptr;
}

void ScriptPixels::dropReadBackOf(const void* identity)
{
    // The null test matters: with no copy held, readBackOf_ is null as well and would equal a null
    // identity.
    if (identity && identity == readBackOf_)
        dropReadBack();
}

void ScriptPixels::queue(ScriptPluginInstance& run, Write write)
{
    // Blend and target are fixed at the time of the call, so a later pixeloption changes only the
    // writes that follow it.
    write.blend = blend;
    write.toFrame = writeFrame;
    queued_.push_back(write);
    if (queued_.size() >= maxQueued)
        apply(run);
}

// Loads each image involved once into floats, replays the writes on the CPU in order, and uploads
// the images that changed. Must run while the run still holds its images.
void ScriptPixels::apply(ScriptPluginInstance& run)
{
    if (queued_.empty())
        return;
    std::vector<Write> writes;
    // The queue is emptied before any work, so writes are not replayed by a later call if
    // something below throws.
    writes.swap(queued_);
    std::map<bool, LoadedImage> images; // by "is the frame"
    // Returns the image loaded on first use, or null when there is none. The entry is made before
    // the lookup, so a missing image is remembered too. Pointers handed out stay valid when the
    // second image is added, because a std::map does not move its elements; a copy between the
    // images holds both at once.
    const auto load = [&](bool frame) -> LoadedImage* {
        if (const auto found = images.find(frame); found != images.end())
            return found->second.texture ? &found->second : nullptr;
        LoadedImage& image = images[frame];
        const ScriptBuffer buffer = imageOf(run, frame);
        if (!buffer)
            return nullptr;
        const Media::PixelFormat format = buffer.picture ? buffer.picture->getFormat() : buffer.frame->getFormat();
        // The buffers below hold four 16-bit floats per pixel, so any other format would be
        // misread.
        if (format != Media::PixelFormat::rgba16Float)
            throw System::Exception("Plugin::LuaInstance::putpixel", "invalid pixel format.");
        image.width = buffer.width();
        image.height = buffer.height();
        image.texture = buffer.writableTexture();
        std::vector<uint16_t> halves(static_cast<size_t>(image.width) * image.height * 4);
        Media::readTexture("Plugin::LuaInstance::putpixel", image.texture, halves.data());
        image.pixels.resize(halves.size());
        std::transform(halves.begin(), halves.end(), image.pixels.begin(), halfToFloat);
        return &image;
    };

    // Later writes see the results of earlier ones: a copy reads the floats as already changed,
    // not the texture.
    for (const Write& write : writes) {
        LoadedImage* target = load(write.toFrame);
        if (!target)
            continue;
        // A copy from outside its source image leaves this as transparent black. Blends 0 to 3
        // then leave the target unchanged, while replacing clears the pixel. Being a separate
        // array, it also keeps the source intact when a pixel is blended onto itself.
        float source[4] = { 0, 0, 0, 0 };
        if (write.copy) {
            LoadedImage* from = load(write.fromFrame);
            if (!from)
                continue;
            if (const float* pixel = from->at(write.sx, write.sy))
                std::copy(pixel, pixel + 4, source);
        } else {
            std::copy(write.colour, write.colour + 4, source);
        }
        // Writes off the image are dropped, and an image hit by none of them is not uploaded.
        if (float* pixel = target->at(write.x, write.y)) {
            blendPixel(pixel, source, write.blend);
            target->written = true;
        }
    }

    for (auto& [frame, image] : images) {
        // An image that only served as the source of copies needs no upload.
        if (!image.written)
            continue;
        std::vector<uint16_t> halves(image.pixels.size());
        std::transform(image.pixels.begin(), image.pixels.end(), halves.begin(), floatToHalf);
        Media::ResourceBuffer upload(image.width, image.height, Media::PixelFormat::rgba16Float);
        // A row takes 8 bytes per pixel: 1920 pixels make 15360 bytes.
        upload.createTexture2D(halves.data(), image.width * 4 * sizeof(uint16_t));
        Media::copyTexture("Plugin::LuaInstance::putpixel", image.texture, upload.getTexture());
    }
}

// The copy is reused while the source has the same identity and size, which is what makes reading
// pixel by pixel affordable; dropReadBack() forces a new one. The pointer belongs to this object
// and holds until the copy is replaced or dropped.
const Media::ImageBuffer* ScriptPixels::readSource(ScriptPluginInstance& run)
{
    const ScriptBuffer buffer = imageOf(run, readFrame);
    if (!buffer)
        return nullptr;
    if (readBack_ && readBackOf_ == buffer.identity() && readBackWidth_ == buffer.width()
        && readBackHeight_ == buffer.height())
        return readBack_.get();
    // A fresh read sees every write made so far.
    apply(run);
    readBack_ = readStraight(buffer, Media::PixelFormat::bgra8Unorm);
    // Identity and size are recorded only once the read has succeeded, since they are what the
    // next call compares.
    readBackOf_ = buffer.identity();
    readBackWidth_ = buffer.width();
    readBackHeight_ = buffer.height();
    return readBack_.get();
}

// pixeloption(name, value)
int ScriptPixels::pixeloption(LuaModule& lua, lua_State* L)
{
    // Every argument is read before any string is made: a wrong one raises a Lua error,
    // which passes no destructor.
    const char* option = lua.luaL_checklstring(L, 1, nullptr);
    const int count = lua.lua_gettop(L);
    const char* text = count >= 2 && lua.lua_isstring(L, 2) ? lua.lua_tolstring(L, 2, nullptr) : "";
    const int blend
        = std::strcmp(option, "blend") == 0 && count >= 2 ? static_cast<int>(lua.luaL_checkinteger(L, 2)) : -1;
    const std::string name = option;
    const std::string value = text ? text : "";
    ScriptPixels& pixels = ScriptGuard::instance().pixels();
    if (name == "type") {
        // Any value other than "rgb" and "yc" selects packed colour and alpha; it is not an error.
        pixels.type = value == "rgb" ? rgb : value == "yc" ? yc : colourAndAlpha;
    } else if (name == "get") {
        // "framebuffer" and "frm" mean the frame; every other value, or none, means the object
        // image.
        pixels.readFrame = value == "framebuffer" || value == "frm";
        // Dropped even when the source stays the same, so setting "get" again makes the next
        // getpixel read afresh.
        pixels.dropReadBack();
    } else if (name == "put") {
        pixels.writeFrame = value == "framebuffer" || value == "frm";
    } else if (name == "blend") {
        // Without a value this is -1, which returns to replacing.
        pixels.blend = blend;
    } else {
        throw ScriptFunctions::ScriptError("unsupported");
    }
    return 0;
}

// getpixel() → width, height; getpixel(x [, y [, type]]) → the pixel.
int ScriptPixels::getpixel(LuaModule& lua, lua_State* L)
{
    const int count = lua.lua_gettop(L);
    ScriptPluginInstance& run = ScriptGuard::instance();
    ScriptPixels& pixels = run.pixels();
    if (count == 0) {
        const ScriptBuffer buffer = imageOf(run, pixels.readFrame);
        return pushSize(lua, L, buffer.width(), buffer.height());
    }
    const Lua::Integer x = lua.luaL_checkinteger(L, 1);
    const Lua::Integer y = count >= 2 ? lua.luaL_checkinteger(L, 2) : 0;
    int type = pixels.type;
    if (count >= 3) {
        const char* name = lua.lua_isstring(L, 3) ? lua.lua_tolstring(L, 3, nullptr) : "";
        // Applies to this call only. An unknown name falls back to packed colour and alpha, not to
        // the type set by pixeloption.
        type = std::strcmp(name, "rgb") == 0 ? rgb : std::strcmp(name, "yc") == 0 ? yc : colourAndAlpha;
    }
    // The arguments are all read by now, so a wrong one raises its error before the costly
    // read-back.
    const Media::ImageBuffer* image = pixels.readSource(run);
    if (!image)
        return 0;
    // Reads outside the image take the nearest edge pixel: in an image 1920 wide, x = -5 reads
    // column 0 and x = 5000 reads column 1919. Writes differ: off the image they are dropped.
    const auto column = static_cast<uint32_t>(std::clamp<Lua::Integer>(x, 0, image->width - 1));
    const auto row = static_cast<uint32_t>(std::clamp<Lua::Integer>(y, 0, image->height - 1));
    const uint8_t* bgra = image->row(row) + static_cast<size_t>(column) * 4;
    const int b = bgra[0], g = bgra[1], r = bgra[2], a = bgra[3];
    if (type == rgb) {
        for (int channel : { r, g, b, a })
            lua.lua_pushinteger(L, channel);
        return 4;
    }
    // Luma and alpha run from 0 to 4096, the two colour differences from -2048 to 2048. Pure red
    // gives 1225, -692, 2048; greys give differences of 0.
    if (type == yc) {
        const float scale = 16.062746f; // 4096 / 255
        const float fr = static_cast<float>(r) * scale, fg = static_cast<float>(g) * scale,
                    fb = static_cast<float>(b) * scale;
        lua.lua_pushinteger(L, std::lroundf(0.299f * fr + 0.587f * fg + 0.114f * fb));
        lua.lua_pushinteger(L, std::lroundf(-0.331f * fg - 0.169f * fr + 0.5f * fb));
        lua.lua_pushinteger(L, std::lroundf(0.5f * fr - 0.419f * fg - 0.081f * fb));
        lua.lua_pushinteger(L, std::lroundf(static_cast<float>(a) * scale));
        return 4;
    }
    // Packed as 0xRRGGBB, so red 255, green 128, blue 0 give 0xff8000. Alpha is a separate number
    // from 0 to 1.
    lua.lua_pushinteger(L, r * 65536 + g * 256 + b);
    lua.lua_pushnumber(L, a / 255.0);
    return 2;
}

// putpixel() → width, height of the write target; putpixel(x, y, ...) queues one write.
int ScriptPixels::putpixel(LuaModule& lua, lua_State* L)
{
    ScriptPluginInstance& run = ScriptGuard::instance();
    ScriptPixels& pixels = run.pixels();
    if (lua.lua_gettop(L) == 0) {
        const ScriptBuffer buffer = imageOf(run, pixels.writeFrame);
        return pushSize(lua, L, buffer.width(), buffer.height());
    }
    Write write;
    write.x = coordinateAt(lua, L, 1);
    write.y = coordinateAt(lua, L, 2);
    float red, green, blue, alpha;
    // The meaning of the arguments from the third on follows the type set by pixeloption, matching
    // what getpixel returns for that type.
    if (pixels.type == colourAndAlpha) {
        // Only the low 24 bits count; alpha comes as its own argument from 0 to 1, not from 0 to
        // 255.
        const auto colour = static_cast<uint32_t>(lua.luaL_checkinteger(L, 3));
        red = static_cast<float>((colour >> 16) & 0xff) / 255;
        green = static_cast<float>((colour >> 8) & 0xff) / 255;
        blue = static_cast<float>(colour & 0xff) / 255;
        alpha = static_cast<float>(lua.luaL_checknumber(L, 4));
    } else if (pixels.type == rgb) {
        // Values are not limited to 0 to 255: 510 becomes 2.0 and is queued like that.
        red = static_cast<float>(lua.luaL_checkinteger(L, 3)) / 255;
        green = static_cast<float>(lua.luaL_checkinteger(L, 4)) / 255;
        blue = static_cast<float>(lua.luaL_checkinteger(L, 5)) / 255;
        alpha = static_cast<float>(lua.luaL_checkinteger(L, 6)) / 255;
    } else {
        const auto y = static_cast<double>(lua.luaL_checkinteger(L, 3));
        const auto cb = static_cast<double>(lua.luaL_checkinteger(L, 4));
        const auto cr = static_cast<double>(lua.luaL_checkinteger(L, 5));
        const auto a = static_cast<float>(lua.luaL_checkinteger(L, 6));
        // Undoes the scaling of getpixel and rounds to whole 8-bit steps before dividing by 255,
        // so that values read can be put back unchanged. 1225, -692, 2048 give red 255.02, green
        // 0.05 and blue -0.07, which round to 255, 0, 0.
        const float k = 0.062255859375f; // 255 / 4096
        const double kd = k;
        alpha = static_cast<float>(std::lroundf(a * k)) / 255;
        blue = static_cast<float>(static_cast<double>(std::lround((cb * 1.772 + y) * kd)) / 255);
        green = static_cast<float>(static_cast<double>(std::lround((y - cb * 0.344 - cr * 0.714) * kd)) / 255);
        red = static_cast<float>(static_cast<double>(std::lround((cr * 1.402 + y) * kd)) / 255);
    }
    // Called only for its exception: a run without a video target fails at this call rather than
    // later, when the queue is applied.
    if (pixels.writeFrame)
        run.getRenderVideoTarget();
    // Images and blends work on premultiplied colour, so full red at alpha 0.5 is stored as 0.5,
    // 0, 0, 0.5.
    write.colour[0] = red * alpha;
    write.colour[1] = green * alpha;
    write.colour[2] = blue * alpha;
    write.colour[3] = alpha;
    pixels.queue(run, write);
    return 0;
}

// copypixel(dx, dy, sx, sy): the read source's pixel onto the write target, blended.
int ScriptPixels::copypixel(LuaModule& lua, lua_State* L)
{
    Write write;
    // Only positions are recorded; the pixel itself is fetched in apply(), after the writes queued
    // before it.
    write.copy = true;
    write.x = coordinateAt(lua, L, 1);
    write.y = coordinateAt(lua, L, 2);
    write.sx = coordinateAt(lua, L, 3);
    write.sy = coordinateAt(lua, L, 4);
    ScriptPluginInstance& run = ScriptGuard::instance();
    ScriptPixels& pixels = run.pixels();
    if (pixels.writeFrame || pixels.readFrame)
        run.getRenderVideoTarget();
    // The read source is fixed here, while queue() fills in the target and the blend.
    write.fromFrame = pixels.readFrame;
    pixels.queue(run, write);
    return 0;
}

// getpixeldata(name [, format]) → userdata of width × height × 4 bytes, width, height.
int ScriptPixels::getpixeldata(LuaModule& lua, lua_State* L)
{
    const char* name = lua.luaL_checklstring(L, 1, nullptr);
    const char* formatName = lua.lua_gettop(L) >= 2 ? lua.luaL_checklstring(L, 2, nullptr) : nullptr;
    ScriptPluginInstance& run = ScriptGuard::instance();
    const Media::PixelFormat format = arrayFormat(run, formatName);
    uint32_t width = 0;
    uint32_t height = 0;
    {
        // The block ends the buffer's life before the allocation below, which may leave the
        // function by a Lua error.
        const ScriptBuffer buffer = ScriptBuffers::find(run, name);
        if (!buffer || buffer.width() == 0 || buffer.height() == 0 || !buffer.texture()
            || format == Media::PixelFormat::unknown)
            return 0;
        width = buffer.width();
        height = buffer.height();
    }
    // The array may not fit in the script's memory: the error passes no destructor, so the
    // image is looked up again once the array is there.
    auto* data = static_cast<uint8_t*>(lua.lua_newuserdata(L, static_cast<size_t>(width) * 4 * height));
    readStraightRows(ScriptBuffers::find(run, name), format, width, height, data);
    // The userdata was pushed first, so it is the first of the three results.
    return 1 + pushSize(lua, L, width, height);
}

// putpixeldata(name, data, width, height [, format]): the array into the named image.
int ScriptPixels::putpixeldata(LuaModule& lua, lua_State* L)
{
    // A light userdata passes this test too; the size check further down turns it away, because
    // Lua does not know its length.
    if (!lua.lua_isuserdata(L, 2))
        throw ScriptFunctions::ScriptError("invalid userdata");
    const void* data = lua.lua_touserdata(L, 2);
    if (!data)
        return 0;
    const Lua::Integer width = lua.luaL_checkinteger(L, 3);
    const Lua::Integer height = lua.luaL_checkinteger(L, 4);
    ScriptPluginInstance& run = ScriptGuard::instance();
    const Media::PixelFormat format
        = arrayFormat(run, lua.lua_gettop(L) >= 5 ? lua.luaL_checklstring(L, 5, nullptr) : nullptr);
    if (format == Media::PixelFormat::unknown || width < 1 || height < 1)
        return 0;
    // The row pitch, width × 4, must fit in 32 bits: the largest width accepted is 1073741823.
    if (width > std::numeric_limits<uint32_t>::max() / 4)
        throw ScriptFunctions::ScriptError("invalid buffer size");
    // Only a block whose size Lua knows (a full userdata) can be checked against the
    // array; it must hold every pixel, or it would be read past its end.
    if (lua.lua_type(L, 2) != Lua::typeUserdata
        || lua.lua_objlen(L, 2) < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw ScriptFunctions::ScriptError("invalid userdata size");
    const char* name = lua.luaL_checklstring(L, 1, nullptr);
    const ScriptBuffer target = ScriptBuffers::prepare(run, name, width, height);
    if (!target || target.width() == 0 || target.height() == 0 || !target.texture())
        return 0;
    // The image may be smaller than the array (a side past the texture limit is cut to
    // it): its part of the array is read at the array's own row pitch.
    Media::ResourceBuffer upload;
    upload.width = target.width();
    upload.height = target.height();
    upload.format = format;
    // The pitch is that of the array, not of the image: for an array 100 wide and an image 80
    // wide, rows start 400 bytes apart and the first 320 bytes of each are used.
    upload.createTexture2D(data, static_cast<uint32_t>(width) * 4);
    Shader::ShaderSet* set = Resource::ShaderResource().shaderSet;
    if (!set)
        throw System::Exception("Plugin::LuaInstance::putpixeldata", "shader set is not created.");
    // Scripts hand over straight colour while images hold premultiplied colour, so the array is
    // drawn through the premultiply shader instead of being copied.
    Media::gpuCall("Plugin::LuaInstance::putpixeldata",
        [&] { set->premultiply.drawTextures(target.writableTexture(), { upload.getTexture() }, nullptr); });
    if (std::strcmp(name, "object") == 0) {
        if (auto* instance = dynamic_cast<LuaInstance*>(&run)) {
            instance->readObjectVariables();
            instance->writeObjectVariables();
        }
        // The object's pixels have just changed, so a copy read before would show the old ones.
        run.pixels().dropReadBack();
    }
    return 0;
}

} // namespace Plugin
