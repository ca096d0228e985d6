// The buffer and pixel functions of effect scripts, each case a script filter on an 8 × 4
// red image object rendered by the real render worker into a 32 × 16 frame and judged by
// the frame's pixel under the object's centre. Checks of results and of the errors the
// functions raise turn the object green when they hold and blue when they do not. The
// script folder holds a 4 × 2 green picture, green.png; the global folder names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builtin/control/CameraControl.h"
#include "builtin/script/ScriptFilter.h"
#include "catalogue/InputSources.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/output/BasicOutput.h"
#include "effect/script/ScriptFileParser.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/FigureList.h"
#include "media/FontManager.h"
#include "media/PathData.h"
#include "render/RenderHarness.h"
#include "script/ScriptService.h"

namespace {

using TestSupport::Rgba;

// Helpers every case's script starts with.
const char* const prelude = R"(
local function check(ok) obj.clearbuffer("object", ok and 0x00ff00 or 0x0000ff) end
-- Keeps a loaded picture when the facts hold, else turns it blue.
local function unless(ok) if not ok then obj.clearbuffer("object", 0x0000ff) end end
local function fails(text, f, ...)
    local ok, e = pcall(f, ...)
    return not ok and string.find(tostring(e), text, 1, true) ~= nil
end
)";

// One script and the colour it must leave at the judged pixel. FunctionsByCase runs the table in
// order, and an entry's position, not its name, numbers its script file: the fourth entry becomes
// case3.anm2. Inserting an entry shifts the files and frames of those after it, so no expectation
// should rest on a particular number.
struct Case {
    const char* name;
    // A std::string because some entries join greenFill with a literal. The join runs while the
    // table is being initialised, so greenFill has to be defined above the table in the same
    // source; the language then initialises it first.
    std::string script;
    // Red, green, blue and alpha from 0 to 1, with the colour already multiplied by alpha. A red
    // object drawn at alpha 0.5 on the empty frame is therefore { 0.5, 0, 0, 0.5 } and not { 1, 0,
    // 0, 0.5 }.
    Rgba centre; // the frame's pixel under the object's centre
};

// A pixel shader that paints green, for the cases of where a shader may draw.
const std::string greenFill = R"(
--[[pixelshader@fill:
float4 fill(float4 position : SV_Position) : SV_Target { return float4(0, 1, 0, 1); }
]]
)";

// What check(true) paints, written 0x00ff00 in a script. check(false) paints 0x0000ff, which
// arrives here as { 0, 0, 1, 1 } and misses in both green and blue.
const Rgba green { 0, 1, 0, 1 };
// The colour of the image as it was added. An entry expecting it shows that the script changed
// nothing at the judged pixel, or that the picture came back from somewhere: the copy onto the
// same name clears the object in between, so its red has to come out of cache:a.
const Rgba red { 1, 0, 0, 1 };

// The 8 × 4 object covers columns 12 to 19 and rows 6 to 9 of the frame, so the judged pixel (16,
// 8) is the image's pixel (4, 2), the one many pixel writes aim at. Half-transparent white written
// there gives 0.5 in all four channels by default; with blend 0 it is laid over the red: 0.5 + 1 ×
// 0.5 = 1 for red and alpha, 0.5 for green and blue. Entries that end with an empty object load a
// small green plane when their facts hold, because check() would have no picture left to paint.
const Case cases[] = {
    // copybuffer and clearbuffer.
    { "copy of the object makes a temporary buffer of its size", R"(
        local copied = obj.copybuffer("tmp", "obj")
        local data, w, h = obj.getpixeldata("tempbuffer")
        check(copied and w == 8 and h == 4))",
        green },
    { "frm is no destination", R"(check(fails("invalid buffer type", obj.copybuffer, "frm", "obj")))", green },
    { "a smaller object does not fit the frame",
        R"(check(fails("different buffer size", obj.copybuffer, "framebuffer", "obj")))", green },
    { "the object is no destination of itself",
        R"(check(fails("invalid buffer type", obj.copybuffer, "object", "obj")))", green },
    { "a never stored source copies nothing", R"(check(obj.copybuffer("obj", "cache:none") == false and obj.w == 8))",
        green },
    { "a copy onto the same name keeps the picture", R"(
        obj.copybuffer("cache:a", "obj")
        obj.copybuffer("cache:a", "cache:a")
        obj.clearbuffer("object")
        obj.copybuffer("obj", "cache:a"))",
        red },
    { "the frame copied into the object takes the frame's size", R"(
        obj.copybuffer("obj", "frm")
        check(obj.w == 32 and obj.h == 16))",
        green },
    { "clearing without a colour leaves transparency", R"(obj.clearbuffer("object"))", { 0, 0, 0, 0 } },
    { "clearing a never stored buffer makes none", R"(
        obj.clearbuffer("cache:x", 0xff)
        check(obj.getpixeldata("cache:x") == nil))",
        green },
    { "short names are not clear targets", R"(check(fails("invalid buffer type. target", obj.clearbuffer, "obj")))",
        green },
    // Pixel reads.
    { "an opaque red pixel in every pixel type", R"(
        local c, a = obj.getpixel(0, 0)
        local r, g, b, a2 = obj.getpixel(0, 0, "rgb")
        local y, cb, cr, a3 = obj.getpixel(0, 0, "yc")
        local w, h = obj.getpixel()
        check(c == 0xff0000 and a == 1 and r == 255 and g == 0 and b == 0 and a2 == 255
            and y == 1225 and cb == -692 and cr == 2048 and a3 == 4096 and w == 8 and h == 4))",
        green },
    { "coordinates outside read the nearest edge pixel", R"(
        obj.putpixel(0, 3, 0x0000ff, 1)
        obj.pixeloption("get", "obj")
        check(obj.getpixel(-5, 1000) == 0x0000ff and obj.getpixel(7, 0) == 0xff0000))",
        green },
    { "pixel writes do not refresh the read copy until it is dropped", R"(
        obj.getpixel(0, 0)
        obj.putpixel(0, 0, 0x00ff00, 1)
        local before = obj.getpixel(0, 0)
        obj.pixeloption("get", "obj")
        check(before == 0xff0000 and obj.getpixel(0, 0) == 0x00ff00))",
        green },
    { "unknown pixel options are errors", R"(check(fails("unsupported", obj.pixeloption, "foo")))", green },
    // Pixel writes.
    { "a half-transparent white pixel replaces by default", R"(obj.putpixel(4, 2, 0xffffff, 0.5))",
        { 0.5f, 0.5f, 0.5f, 0.5f } },
    { "blend 0 draws the pixel over the image", R"(
        obj.pixeloption("blend", 0)
        obj.putpixel(4, 2, 0xffffff, 0.5))",
        { 1, 0.5f, 0.5f, 1 } },
    { "rgb and yc pixel types", R"(
        obj.pixeloption("type", "rgb")
        obj.putpixel(0, 0, 0, 0, 255, 255)
        obj.pixeloption("type", "yc")
        obj.putpixel(1, 0, 1225, -692, 2048, 4096)
        obj.pixeloption("type", "rgb")
        obj.pixeloption("get", "obj")
        local r, g, b = obj.getpixel(0, 0)
        local r2, g2, b2 = obj.getpixel(1, 0)
        check(b == 255 and r == 0 and r2 == 255 and g2 == 0 and b2 == 0))",
        green },
    { "writes outside the image are ignored", R"(
        obj.putpixel(-1, 0, 0x00ff00, 1)
        obj.putpixel(8, 2, 0x00ff00, 1)
        obj.putpixel(4, 2000000000000, 0x00ff00, 1))",
        red },
    { "ten thousand pixel writes", R"(
        for i = 0, 9999 do obj.putpixel(i % 8, math.floor(i / 8) % 4, 0x00ff00, 1) end)",
        green },
    { "copypixel sees the writes before it", R"(
        obj.putpixel(0, 0, 0x00ff00, 1)
        obj.copypixel(4, 2, 0, 0))",
        green },
    { "copypixel from outside copies transparency", R"(obj.copypixel(4, 2, -1, -1))", { 0, 0, 0, 0 } },
    { "missing pixel coordinates are argument errors", R"(check(not pcall(obj.putpixel, 1)))", green },
    // Whole arrays.
    { "an array read back and written again", R"(
        local data, w, h = obj.getpixeldata("object", "bgra")
        obj.clearbuffer("object")
        obj.putpixeldata("object", data, w, h, "bgra"))",
        red },
    { "an array in the other order swaps red and blue", R"(
        local data, w, h = obj.getpixeldata("object", "bgra")
        obj.putpixeldata("object", data, w, h, "rgba"))",
        { 0, 0, 1, 1 } },
    { "a half-transparent array is read straight and written back premultiplied", R"(
        obj.pixeloption("type", "rgb")
        for y = 0, 3 do for x = 0, 7 do obj.putpixel(x, y, 255, 0, 0, 128) end end
        local data, w, h = obj.getpixeldata("object")
        obj.clearbuffer("object")
        obj.putpixeldata("object", data, w, h))",
        { 0.5f, 0, 0, 0.5f } },
    { "an array of a new size resizes the object", R"(
        local data = obj.getpixeldata("object")
        obj.putpixeldata("object", data, 4, 4)
        check(obj.w == 4 and obj.h == 4))",
        green },
    { "a block smaller than the array is refused", R"(
        local data = obj.getpixeldata("object")
        check(fails("invalid userdata size", obj.putpixeldata, "object", data, 9, 4)
            and fails("invalid userdata", obj.putpixeldata, "object", "pixels", 1, 1)))",
        green },
    { "a size beyond the texture limit still needs the whole array", R"(
        local data = obj.getpixeldata("object")
        check(fails("invalid userdata size", obj.putpixeldata, "cache:big", data, 20000, 1)))",
        green },
    { "an unknown array format gives nothing", R"(check(obj.getpixeldata("object", "argb") == nil))", green },
    // Drawing.
    { "draw draws the object once, at its alpha", R"(obj.draw(0, 0, 0, 1, 0.5))", { 0.5f, 0, 0, 0.5f } },
    { "draw at an offset leaves the object's place empty", R"(obj.draw(100))", { 0, 0, 0, 0 } },
    { "a twelve-number quad textured with the object", R"(
        obj.drawpoly(-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, 0, 0, 8, 0, 8, 4, 0, 4, 0.5))",
        { 0.5f, 0, 0, 0.5f } },
    { "a coloured quad of vertices", R"(
        local g = { 0, 1, 0, 1 }
        obj.drawpoly({ { -2, -2, 0, 0, 1, 0, 1 }, { 2, -2, 0, 0, 1, 0, 1 }, { 2, 2, 0, 0, 1, 0, 1 },
            { -2, 2, 0, 0, 1, 0, 1 } }))",
        green },
    { "two coloured triangles", R"(
        local v = { { -2, -2, 0, 0, 1, 0, 1 }, { 2, -2, 0, 0, 1, 0, 1 }, { 2, 2, 0, 0, 1, 0, 1 },
            { -2, -2, 0, 0, 1, 0, 1 }, { 2, 2, 0, 0, 1, 0, 1 }, { -2, 2, 0, 0, 1, 0, 1 } }
        obj.drawpoly(v, 3))",
        green },
    { "a coloured quad given whole, with its alpha", R"(
        obj.drawpoly({ { -2, -2, 0, 2, -2, 0, 2, 2, 0, -2, 2, 0,
            0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1 } }, 0.5))",
        { 0, 0.5f, 0, 0.5f } },
    { "drawpoly errors", R"lua(
        local six = {}
        for i = 1, 6 do six[i] = { 0, 0, 0, 0, 0 } end
        local mixed = { { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } }
        local wide = { { 0, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0 } }
        check(fails("argument not table", obj.drawpoly, { 1, 2 })
            and fails("invalid vertex num (6/4)", obj.drawpoly, six)
            and fails("invalid vertex num (6/5)", obj.drawpoly, six, 5)
            and fails("invalid number of argument", obj.drawpoly, mixed)
            and fails("invalid number of argument", obj.drawpoly, wide)
            and not pcall(obj.drawpoly, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)))lua",
        green },
    { "a turned textured cube read back from the frame", R"(
        local faces = {
            { { -3, -3, -3 }, { 3, -3, -3 }, { 3, 3, -3 }, { -3, 3, -3 } },
            { { 3, -3, 3 }, { -3, -3, 3 }, { -3, 3, 3 }, { 3, 3, 3 } },
            { { -3, -3, 3 }, { -3, -3, -3 }, { -3, 3, -3 }, { -3, 3, 3 } },
            { { 3, -3, -3 }, { 3, -3, 3 }, { 3, 3, 3 }, { 3, 3, -3 } },
            { { -3, -3, 3 }, { 3, -3, 3 }, { 3, -3, -3 }, { -3, -3, -3 } },
            { { -3, 3, -3 }, { 3, 3, -3 }, { 3, 3, 3 }, { -3, 3, 3 } } }
        local uv = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } }
        local a = math.rad(30)
        local vertices = {}
        for _, face in ipairs(faces) do
            for i, p in ipairs(face) do
                local x = p[1] * math.cos(a) + p[3] * math.sin(a)
                local z = -p[1] * math.sin(a) + p[3] * math.cos(a)
                vertices[#vertices + 1] = { x, p[2], z, uv[i][1], uv[i][2] }
            end
        end
        obj.drawpoly(vertices)
        obj.pixeloption("get", "frm")
        local c, alpha = obj.getpixel(16, 8)
        local corner, cornerAlpha = obj.getpixel(0, 0)
        local mark = (c == 0xff0000 and alpha == 1 and cornerAlpha == 0) and 1 or 0
        obj.drawpoly({ { -1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0,
            0, mark, 1 - mark, 1, 0, mark, 1 - mark, 1, 0, mark, 1 - mark, 1, 0, mark, 1 - mark, 1 } }))",
        green },
    // Loading.
    { "a plane replaces the object, which is placed afresh", R"(
        obj.ox = 100
        obj.load("plane", 6, 2, 0x00ff00)
        unless(obj.w == 6 and obj.h == 2 and obj.ox == 0))",
        green },
    { "a plane without a size clears the object", R"(obj.load("plane", 0, 4))", { 0, 0, 0, 0 } },
    { "a plane without a colour is transparent", R"(obj.load("plane", 4, 4))", { 0, 0, 0, 0 } },
    { "an image of the script's folder", R"(
        obj.load("image", "green.png")
        unless(obj.w == 4 and obj.h == 2))",
        green },
    { "a file name alone is loaded as an image", R"(obj.load("green.png"))", green },
    { "a missing image clears the object", R"(obj.load("image", "missing.png"))", { 0, 0, 0, 0 } },
    { "an empty file name changes nothing", R"(obj.load("image", ""))", red },
    { "a movie frame and the movie's length", R"(
        local length = obj.load("movie", "green.png", 0)
        unless(math.abs(length - 1 / 30) < 1e-9))",
        green },
    { "an unreadable movie clears the object and has no length", R"(
        local length = obj.load("movie", "missing.avi")
        if length == 0 and obj.w == 0 then obj.load("plane", 2, 2, 0x00ff00) end)",
        green },
    { "a plain word is drawn as text at the default size", R"(
        obj.load("Hello")
        local w, h = obj.w, obj.h
        obj.setfont("", 20)
        obj.load("Hello")
        check(h >= 40 and h < 80 and obj.h < h and obj.w < w))",
        green },
    { "a font name alone keeps the run's size", R"(
        obj.setfont("", 20)
        obj.load("text", "Hello")
        local h = obj.h
        obj.setfont("")
        obj.load("text", "Hello")
        check(obj.h == h))",
        green },
    { "text in the font's colour", R"(
        obj.setfont("", 40, 0, 0x00ff00)
        obj.load("text", "■"))",
        green },
    { "every run starts from the default font", R"(
        obj.load("text", "Hello")
        check(obj.h >= 40))",
        green },
    { "a figure of the list, filled", R"(obj.load("figure", "円", 0x00ff00, 8))", green },
    { "a figure outlined leaves its middle empty", R"(obj.load("figure", "四角形", 0x00ff00, 12, 2))", { 0, 0, 0, 0 } },
    { "a figure of size 0 clears the object", R"(obj.load("figure", "円", 0x00ff00, 0))", { 0, 0, 0, 0 } },
    { "figures that do not exist or do not read", R"(
        check(fails("figure not exist", obj.load, "figure", folder .. "/none.svg")
            and fails("not supported figure file", obj.load, "figure", folder .. "/green.png")))",
        green },
    { "a piece of the frame", R"(
        obj.clearbuffer("framebuffer", 0x00ff00)
        obj.load("framebuffer", 4, 4, 8, 4)
        unless(obj.w == 8 and obj.h == 4))",
        green },
    { "a range reaching outside the frame is cut to it", R"(
        obj.load("framebuffer", -50, 0, 100, 100)
        check(obj.w == 32 and obj.h == 16))",
        green },
    { "an empty range of the frame leaves the object", R"(obj.load("framebuffer", 0, 0, 0, 4))", red },
    { "the frame copied raw keeps its transparency", R"(
        obj.clearbuffer("framebuffer")
        obj.load("framebuffer", true))",
        { 0, 0, 0, 0 } },
    { "the frame copied without raw is opaque", R"(
        obj.clearbuffer("framebuffer")
        obj.load("framebuffer"))",
        { 0, 0, 0, 1 } },
    { "a piece of the temporary buffer", R"(
        check(fails("tempbuffer not exist", obj.load, "tempbuffer"))
        obj.copybuffer("tmp", "obj")
        obj.clearbuffer("tempbuffer", 0x00ff00)
        obj.load("tempbuffer", 0, 0, 2, 2)
        unless(obj.w == 2 and obj.h == 2))",
        green },
    { "the temporary buffer whole when there is no object", R"(
        obj.copybuffer("tmp", "obj")
        obj.load("plane", 0, 0)
        obj.load("tempbuffer", 0, 0, 2, 2)
        check(obj.w == 8 and obj.h == 4))",
        green },
    { "an empty range of the temporary buffer changes nothing", R"(
        obj.copybuffer("tmp", "obj")
        obj.clearbuffer("tempbuffer", 0x00ff00)
        obj.load("tempbuffer", 0, 0, 0, 2))",
        red },
    { "the object of a layer", R"(
        obj.clearbuffer("object", 0x00ff00)
        obj.load("layer", 1)
        unless(obj.w == 8 and obj.h == 4))",
        red },
    { "layers that hold no object clear the object", R"(
        obj.load("layer", 0)
        local none = obj.w == 0
        obj.load("plane", 2, 2, 0x00ff00)
        obj.load("layer", 99)
        if none and obj.w == 0 then obj.load("plane", 2, 2, 0x00ff00) end)",
        green },
    { "missing and wrong arguments of load and setfont", R"(
        check(not pcall(obj.load) and not pcall(obj.load, "plane", 1) and not pcall(obj.load, "layer")
            and not pcall(obj.setfont, "", "big") and not pcall(setfont, "", 10, "thick")))",
        green },
    // Options.
    { "a script may declare the object drawn", R"(obj.setoption("draw_state", true))", { 0, 0, 0, 0 } },
    { "option names and values that are refused", R"(
        check(fails("invalid blend type", obj.setoption, "blend", "Add")
            and fails("invalid shader sampler type", obj.setoption, "sampler", "nearest")
            and pcall(obj.setoption, "foo") and pcall(obj.setoption, "antialias", 1)
            and pcall(obj.setoption, "blend", 99) and pcall(obj.setoption, "sampler", "")
            and fails("invalid get option name", obj.getoption, "foo")))",
        green },
    { "facts of the object", R"(
        check(obj.getoption("section_num") == 1 and obj.getoption("multi_object") == false
            and obj.getoption("camera_mode") == false and obj.getoption("gui") == false))",
        green },
    { "draw into the temporary buffer at its centre, leaving the object to be drawn", R"(
        obj.setoption("drawtarget", "tempbuffer", 8, 4)
        obj.draw(0, 0, 0, 1, 0.5)
        obj.copybuffer("obj", "tmp"))",
        { 0.5f, 0, 0, 0.5f } },
    { "without a temporary buffer the drawing goes to the frame", R"(
        obj.setoption("drawtarget", "tmp")
        obj.draw(0, 0, 0, 1, 0.5))",
        { 0.5f, 0, 0, 0.5f } },
    { "choosing the target again clears it", R"(
        obj.setoption("drawtarget", "tempbuffer", 8, 4)
        obj.draw()
        obj.setoption("drawtarget", "tempbuffer", 8, 4)
        obj.copybuffer("obj", "tmp"))",
        { 0, 0, 0, 0 } },
    { "polygons into the drawing target, then the frame again", R"(
        obj.setoption("dst", "tmp", 8, 4)
        obj.drawpoly({ { -4, -2, 0, 0, 1, 0, 1 }, { 4, -2, 0, 0, 1, 0, 1 }, { 4, 2, 0, 0, 1, 0, 1 },
            { -4, 2, 0, 0, 1, 0, 1 } })
        obj.setoption("dst", "frm")
        obj.copybuffer("obj", "tmp"))",
        green },
    { "a copy into the temporary buffer moves the drawing target with it", R"(
        obj.setoption("drawtarget", "tempbuffer", 4, 4)
        obj.copybuffer("tmp", "obj")
        obj.drawpoly({ { -4, -2, 0, 0, 1, 0, 1 }, { 4, -2, 0, 0, 1, 0, 1 }, { 4, 2, 0, 0, 1, 0, 1 },
            { -4, 2, 0, 0, 1, 0, 1 } })
        obj.copybuffer("obj", "tmp"))",
        green },
    { "drawing target, camera and name options that are refused", R"(
        check(fails("invalid drawtarget type", obj.setoption, "drawtarget", "object")
            and fails("no camera control", obj.setoption, "camera_param", { x = 1 })
            and fails("no camera control", obj.getoption, "camera_param")
            and fails("invalid track name", obj.getoption, "track_mode", 3)
            and not pcall(obj.setoption, "drawtarget", "tempbuffer", 8)))",
        green },
    { "a track's movement", R"(
--track0:Size,0,100,10
        check(obj.getoption("track_mode", 0) == 0))",
        green },
    { "names of the script filters around this one", R"(
        check(obj.getoption("script_name"):find("case", 1, true) == 1
            and obj.getoption("script_name", 0, true) == obj.getoption("script_name")
            and obj.getoption("script_name", 1) == "" and obj.getoption("script_name", -1) == ""
            and obj.getoption("script_name", 1000000) == ""))",
        green },
    // Shaders on named buffers.
    { "an image file copied into the object", R"(
        local copied = obj.copybuffer("obj", "image:green.png")
        unless(copied and obj.w == 4 and obj.h == 2))",
        green },
    { "an image file stored under a cache name", R"(
        obj.copybuffer("cache:g", "image:" .. folder .. "/green.png")
        obj.copybuffer("obj", "cache:g"))",
        green },
    { "a missing image file copies nothing", R"(check(obj.copybuffer("obj", "image:missing.png") == false))", green },
    { "an image file is no source for the frame", R"(
        check(fails("invalid buffer type", obj.copybuffer, "framebuffer", "image:green.png")
            and fails("invalid buffer type", obj.copybuffer, "frm", "image:green.png")))",
        green },
    { "a shader reads the shared random table", R"(
--[[pixelshader@sample:
Texture2D table : register(t0);
float4 sample(float4 position : SV_Position) : SV_Target
{
    float r = table.Load(int3(3, 5, 0)).r;
    return r > 0 && r < 1 ? float4(0, 1, 0, 1) : float4(0, 0, 1, 1);
}
]]
        obj.pixelshader("sample", "object", "random"))",
        green },
    { "the random table is never written",
        greenFill + R"(check(fails("invalid shader output parameter", obj.pixelshader, "fill", "random", nil)))",
        green },
    { "a pixel shader draws into the temporary buffer", greenFill + R"(obj.copybuffer("tmp", "obj")
        obj.pixelshader("fill", "tempbuffer", nil)
        obj.copybuffer("obj", "tmp"))",
        green },
    { "a missing target buffer is no shader output",
        greenFill + R"(check(fails("invalid shader output parameter", obj.pixelshader, "fill", "cache:never", nil)))",
        green },
};

// Turns script text into a filter that an object in the scene can carry. A test registers the
// engines, asks for a harness, adds an image object, puts the filter on it and reads pixels of the
// rendered frame. GoogleTest builds a new fixture for each test, so the folder and the service are
// shared by the scripts of one test but not between tests.
class ScriptPixelRender : public RenderTest::RenderGpuTest {
protected:
    // Takes the text the way a script file goes: written to disk, parsed into blocks, merged into
    // a prototype and handed to an instance. The index serves only to name the file, so it has to
    // differ between the scripts of one test; a repeated number would overwrite the earlier file.
    std::shared_ptr<Effect::ScriptFilter> filter(const std::string& text, int index)
    {
        // Scripts can see this name: the entry about script names expects getoption("script_name")
        // to begin with "case", so another prefix here makes it fail.
        const std::string path = folder.file("case" + std::to_string(index) + ".anm2");
        // The stream is a temporary, closed at the end of this statement and so complete on disk
        // before the parser opens the file. The folder goes into a Lua long string, where a
        // backslash in a path is taken literally. It and the prelude stand before the case's text
        // because they declare locals, which Lua code can use only after their declaration.
        std::ofstream(path, std::ios::binary) << "local folder = [[" << folder.path() << "]]\n"
                                              << prelude << text << "\n";
        auto blocks = Effect::ScriptFileParser::loadScriptFile(System::toWide(path), false, false);
        // The name has to be read here, before the block is moved into mergeDefine() below.
        auto prototype = std::make_shared<Effect::ScriptFilter>(blocks[0].name);
        const std::string key = "lua";
        // The finder answers from the fixture's service, which is why each test calls
        // registerEngines() before its first filter(). The folder is handed over here as well as
        // written into the text: some entries name green.png alone, others build the path from the
        // folder variable.
        prototype->mergeDefine(std::move(blocks[0]), System::toWide(folder.path()), nullptr, &key,
            [&](const std::string* k) { return service.effectEngine(k); });
        // The object gets an instance, not the prototype. createInstance() returns the base type,
        // hence the cast, and shareResource() then passes on the prototype's resource. The local
        // prototype pointer goes away on return, so what the instance needs from it has to come
        // across here.
        auto instance = std::static_pointer_cast<Effect::ScriptFilter>(prototype->createInstance());
        instance->shareResource(*prototype);
        return instance;
    }

    TestSupport::TempFolder folder { "vetrel2-script-pixels" };
    Plugin::ScriptService service;
};

// Renders all entries in one scene and on one layer, one frame each, and compares four channels.
// The set-up has to be finished before the loop: filter() needs the registered engines, and the
// entries load green.png, figures by name and text in the default font.
TEST_F(ScriptPixelRender, FunctionsByCase)
{
    service.registerEngines();
    RenderTest::RenderHarness& h = harness(32, 16);
    const std::wstring image = h.solidImage("red", 8, 4, 255, 0, 0);
    // copy_file throws when the target already exists, so the picture is placed once, ahead of the
    // loop. Its 4 × 2 size differs from the object's 8 × 4, which lets the entries tell by obj.w
    // and obj.h that the load really replaced the image.
    std::filesystem::copy_file(System::toNarrow(h.solidImage("green", 4, 2, 0, 255, 0)), folder.file("green.png"));
    // What the program installs at start-up: the image readers' extensions, the figures
    // of the drawing resources and the font list.
    Effect::InputSources::FileFilters filters;
    // The length is spelled out because the text contains zero characters, and the first of them
    // would end a plain conversion. The label takes 13 characters, the pattern 5, and each is
    // followed by one zero: 13 + 1 + 5 + 1 = 20.
    filters.image = std::wstring(L"Image (*.png)\0*.png\0", 20);
    Effect::InputSources::setFileFilters(filters);
    const std::vector<Resource::PathData> paths = Resource::PathData::createBuiltinPaths();
    const Resource::FigureList figures { paths };
    // Hands over addresses, so the local figures has to outlive the renders that load a figure.
    // The empty set at the end of the test takes the address away again before figures is
    // destroyed.
    Effect::InputSources::setFigures({ &Effect::InputSources::figureNames(), &figures });
    // The holder is named so that it lasts until the test ends. An unnamed one would be destroyed
    // at the end of this statement, before the text entries run.
    const System::Singleton<Media::FontManager>::Hold fonts("en-US", L"Noto Sans CJK JP");
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has frames of its own.
        const int first = index * 10;
        // Objects of earlier entries stay in the scene on this same layer, kept apart only by
        // their frames. The end frame is included: the entry with index 3 holds frames 30 to 39
        // and the next one starts at 40.
        std::shared_ptr<Edit::Object> object = h.addImage(0, first, first + 9, image);
        // The index goes up only here, after the frames were worked out from it, so the file
        // number and the frames belong to the same entry.
        h.addEffect(*object, filter(c.script, index++));
        const RenderTest::Frame frame = h.render(first);
        // Ends the test on a wrong frame size, before a pixel is read by its coordinates.
        ASSERT_EQ(frame.width, 32u);
        const Rgba pixel = frame.at(16, 8);
        // The tolerance is about five steps of an 8-bit channel. It leaves room for values without
        // an exact half: an alpha written as 128 is 128 / 255 = 0.502 against the expected 0.5.
        for (size_t channel = 0; channel < 4; ++channel)
            EXPECT_NEAR(pixel[channel], c.centre[channel], 0.02f) << "channel " << channel;
    }
    // These settings are made through static functions and would outlast the test, one of them
    // with a pointer to a local; both are put back to empty.
    Effect::InputSources::setFigures({});
    Effect::InputSources::setFileFilters({});
}

} // namespace

namespace {

// A script filter on an object drawn under a camera control reads the camera of the
// frame, the defaults first, and changes it for what is drawn after.
TEST_F(ScriptPixelRender, CameraOptionsUnderACameraControl)
{
    service.registerEngines();
    RenderTest::RenderHarness& h = harness(32, 16);
    // The camera object lies on layer 0 and the image on layer 1 above it, so the control is in
    // force by the time the script runs. Without such an object the same options fail with "no
    // camera control", which the table of cases checks.
    h.change([&](Edit::Scene& scene) {
        auto camera = std::make_shared<Effect::CameraControl>();
        auto object = scene.addObject(0, 0, 9);
        object->effects.push_back(camera);
        // Fits the camera's item values to the number of sections, which only the object knows, so
        // the object has to be created first.
        Edit::EffectManager::resizeItemValues(*camera, object->sectionCount());
    });
    std::shared_ptr<Edit::Object> object = h.addImage(1, 0, 9, h.solidImage("red", 8, 4, 255, 0, 0));
    // The order of the steps matters. The defaults are read before anything is set. Setting { x =
    // 10 } alone then makes z, d and uy read back as 0: the given table replaces the whole camera,
    // not just the fields it names. The last call therefore repeats d and uy beside the new z. The
    // script's own object is drawn after the script has run, so it is already seen through this
    // last camera.
    h.addEffect(*object,
        filter(R"(
        local c = obj.getoption("camera_param")
        local defaults = obj.getoption("camera_mode") and c.x == 0 and c.y == 0 and c.z == -1024
            and c.d == 1024 and c.tx == 0 and c.ty == 0 and c.tz == 0 and c.rz == 0
            and c.ux == 0 and c.uy == -1 and c.uz == 0
        obj.setoption("camera_param", { x = 10 })
        local only = obj.getoption("camera_param")
        local zeroed = only.x == 10 and only.z == 0 and only.d == 0 and only.uy == 0
        obj.setoption("camera_param", { z = -2048, d = 1024, uy = -1 })
        check(defaults and zeroed and obj.getoption("camera_param").z == -2048))",
            0));
    const RenderTest::Frame frame = h.render(0);
    // Seen from twice as far, the 8 × 4 object covers 4 × 2 pixels around the centre.
    const Rgba centre = frame.at(16, 8);
    // Green means that the facts held. Had one of them failed, the object would be blue in the
    // same place, with 0 here and 1 in the next channel.
    EXPECT_NEAR(centre[1], 1, 0.02f);
    EXPECT_NEAR(centre[2], 0, 0.02f);
    // At full size the object would reach from column 12 to 19 and cover this pixel. The scale is
    // d over the distance, 1024 / 2048 = 1/2, which leaves columns 14 to 17. An empty pixel here
    // thus shows that the new camera was used for drawing and not merely stored.
    EXPECT_NEAR(frame.at(13, 8)[3], 0, 0.02f);
}

} // namespace

namespace {

// Pictures a script stores for the frame live within the frame's pixel budget, the least
// recently used going first; the object image is not one of them.
TEST_F(ScriptPixelRender, StoredPicturesStayWithinThePixelBudget)
{
    service.registerEngines();
    Render::RenderVideoWorker::Settings settings;
    // Counted in pixels, and the scripts' sizes are chosen around it. Two pictures of 500 × 500
    // make 500000 and are too many. Two of 400 × 400 make 320000 and fit, while a third brings
    // 480000 and does not. One of 700 × 700 has 490000 and is over the budget alone. The value has
    // to be set before harness() receives the settings.
    settings.temporaryImageBudget = 400000;
    RenderTest::RenderHarness& h = harness(32, 16, settings);
    const std::wstring image = h.solidImage("red", 8, 4, 255, 0, 0);
    // In the first script storing cache:b drops cache:a. In the second, reading cache:a makes
    // cache:b the older one, so cache:c pushes out cache:b. In the fourth, the copy from cache:a
    // to tmp succeeds once, but storing tmp drops cache:a, so the same copy then fails while tmp
    // keeps the picture. The fifth reads an array of 16384 × 2 = 32768 pixels, enough to be
    // written as 20000 × 1, and ends by loading an 8 × 4 plane so that the result is painted on an
    // object of the usual size.
    const char* const scripts[] = {
        R"(
        obj.load("plane", 500, 500, 0xff0000)
        obj.copybuffer("cache:a", "obj")
        obj.copybuffer("cache:b", "obj")
        check(obj.copybuffer("obj", "cache:a") == false and obj.copybuffer("obj", "cache:b")))",
        R"(
        obj.load("plane", 400, 400, 0xff0000)
        obj.copybuffer("cache:a", "obj")
        obj.copybuffer("cache:b", "obj")
        obj.copybuffer("obj", "cache:a")
        obj.copybuffer("cache:c", "obj")
        check(obj.copybuffer("obj", "cache:b") == false and obj.copybuffer("obj", "cache:a")
            and obj.copybuffer("obj", "cache:c")))",
        // The budget is the stored pictures': the object image a plane makes is not refused,
        // and a side above the texture limit is clamped to it.
        R"(
        obj.load("plane", 700, 700, 0xff0000)
        local big = obj.w == 700 and obj.h == 700
        obj.load("plane", 20000, 2, 0xff0000)
        check(big and obj.w == 16384 and obj.h == 2))",
        // A stored picture over the whole budget is kept until the next one is stored.
        R"(
        obj.load("plane", 700, 700, 0xff0000)
        obj.copybuffer("cache:a", "obj")
        local kept = obj.copybuffer("tmp", "cache:a")
        local dropped = obj.copybuffer("tmp", "cache:a") == false
        check(kept and dropped and obj.copybuffer("obj", "tmp") and obj.w == 700))",
        // Sides above the texture limit are cut to it in the store and in the object.
        R"(
        obj.setoption("drawtarget", "tempbuffer", 20000, 2)
        local data, w, h = obj.getpixeldata("tempbuffer")
        local stored = w == 16384 and h == 2
        obj.putpixeldata("cache:wide", data, 20000, 1)
        local _, cw, ch = obj.getpixeldata("cache:wide")
        obj.putpixeldata("object", data, 20000, 1)
        local object = obj.w == 16384 and obj.h == 1
        obj.load("plane", 8, 4, 0xff0000)
        check(stored and cw == 16384 and ch == 1 and object))",
    };
    int index = 0;
    for (const char* script : scripts) {
        // These scripts have no names, so the whole text marks a failure.
        SCOPED_TRACE(script);
        // Ten frames for each script, as in the table's test: script 2 gets frames 20 to 29 and is
        // rendered at frame 20, so the others are not drawn with it.
        const int first = index * 10;
        std::shared_ptr<Edit::Object> object = h.addImage(0, first, first + 9, image);
        // The files are numbered from case100.anm2 upwards, one for each script. The index is
        // raised here, after the frames were taken from it.
        h.addEffect(*object, filter(script, 100 + index++));
        // The last copies in some scripts put a red picture into the object, yet green is
        // expected: Lua evaluates those copies as arguments before it enters check(), which then
        // paints over whatever they left.
        const Rgba pixel = h.render(first).at(16, 8);
        // A failed fact is blue and an image left as it was is red; neither has any green, so both
        // miss here.
        EXPECT_NEAR(pixel[1], 1, 0.02f);
        EXPECT_NEAR(pixel[2], 0, 0.02f);
    }
}

} // namespace

namespace {

// The object drawn before a script's object is what load("before") gives it: a green
// picture drawn out of sight on layer 1 shows up in the script's object on layer 2.
TEST_F(ScriptPixelRender, TheObjectDrawnBeforeIsLoaded)
{
    service.registerEngines();
    RenderTest::RenderHarness& h = harness(32, 16);
    // Sits on the lower layer and is therefore drawn before the script's object. Its 4 × 2 size,
    // unlike the other image's 8 × 4, lets the script recognise it.
    std::shared_ptr<Edit::Object> before = h.addImage(0, 0, 9, h.solidImage("green", 4, 2, 0, 255, 0));
    // Moves the picture far outside the 32 pixels of the frame, so it cannot colour the judged
    // pixel itself; green there has to arrive through the script's object.
    RenderTest::RenderHarness::set(RenderTest::RenderHarness::outputOf(*before).x, 1000);
    std::shared_ptr<Edit::Object> object = h.addImage(1, 0, 9, h.solidImage("red", 8, 4, 255, 0, 0));
    // Uses unless() and not check(), because check() would paint green itself and say nothing
    // about the loaded picture. unless() keeps what was loaded when the size fits and turns it
    // blue otherwise.
    h.addEffect(*object,
        filter(R"(
        obj.load("before")
        unless(obj.w == 4 and obj.h == 2))",
            0));
    // The loaded picture is centred in place of the object's own, over columns 14 to 17 and rows 7
    // to 8, so this pixel lies on it.
    const Rgba centre = h.render(0).at(16, 8);
    // No red shows that the object's own image was replaced; the green below shows by which
    // picture.
    EXPECT_NEAR(centre[0], 0, 0.02f);
    EXPECT_NEAR(centre[1], 1, 0.02f);
}

} // namespace
