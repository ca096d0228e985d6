// The object drawn again by its script: at offsets, as textured quads or triangles, or as
// coloured polygons, each time through a copy of the render section so that the object's
// own view is left as it was.
#include "script/ScriptDrawing.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "effect/context/VideoContext.h"
#include "effect/core/EffectBase.h"
#include "effect/output/OutputShaderEffect.h"
#include "effect/script/ScriptResource.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "media/ResourceBuffer.h"
#include "media/VertexListTypes.h"
#include "render/RenderSection.h"
#include "script/LuaInstance.h"
#include "script/LuaModule.h"
#include "script/ScriptFunctions.h"
#include "script/ScriptGuard.h"

namespace Plugin {

namespace {

// Draws the object again from script calls. draw and drawpoly read the Lua arguments and get the
// run from ScriptGuard, then take one of two ways. With a drawing target set, outputToResource
// draws into it with a fresh view record, and the run is not marked as drawn. Otherwise
// drawThrough sends a changed copy of the render section to the frame and marks the run as drawn.
// The obj fields have to be read into the section before it is copied, or the copy would miss what
// the script has just set.
Render::RenderSection& renderSection(ScriptPluginInstance& run)
{
    // The run's video target may be another kind of context than a render section, so the cast is
    // checked and a failure ends the call with an exception.
    auto* section = dynamic_cast<Render::RenderSection*>(&run.getRenderVideoTarget());
    if (!section)
        throw System::Exception("Plugin::ScriptPluginInstance::getRenderVideoTarget", "not effect script.");
    return *section;
}

// Accepts null, so callers can pass run.resourceBuffer() straight in. An image with one side of
// zero counts as none, which also keeps the later divisions by width and height away from zero.
bool hasImage(const Media::ResourceBuffer* image) { return image && image->width > 0 && image->height > 0; }

// The script's obj fields reach the render section first.
void readObjectFields(ScriptPluginInstance& run)
{
    // A run that is not a LuaInstance is passed over here, and its section is used as it stands.
    if (auto* lua = dynamic_cast<LuaInstance*>(&run))
        lua->readObjectVariables();
}

// A view record of its own for a drawing target: placed at the target's centre, with the
// section's blend mode and sampler.
Effect::DrawRecord freshRecord(const Render::RenderSection& section)
{
    // Position, scale and rotation keep the record's defaults. The section's own placement must
    // not leak in, since it refers to the frame and not to the drawing target.
    Effect::DrawRecord record;
    record.blend = section.drawRecord.blend;
    record.sampler = section.drawRecord.sampler;
    return record;
}

// Draws the image (or the list) through the object's output stage into the run's drawing
// target; the object does not count as drawn by that.
void outputToResource(ScriptPluginInstance& run, Render::RenderSection& section, const Effect::DrawRecord& view,
    Media::ResourceBuffer* image, Media::VertexList* list)
{
    // The first object of a chain decides the output stage when there is a chain; the section's
    // own output effect is used only when the chain is missing or empty.
    Effect::EffectBase* output = section.chain && !section.chain->empty()
        ? Render::RenderSection::outputEffectOf(*section.chain->front())
        : section.outputEffect;
    auto* shader = dynamic_cast<Effect::OutputShaderEffect*>(output);
    if (!shader) {
        // A missing or different output stage is not a script error: the line goes to the script
        // log, nothing is drawn, and the script carries on.
        System::Log::script(run.script().name.c_str(), "not output shader effect");
        return;
    }
    run.drawTarget->ownTexture();
    shader->drawPolygon(view, *run.drawTarget, image, list);
}

// Draws a copy of the section (its record offset, its list attached) through the
// object's output stage into the frame; the object then counts as drawn.
void drawThrough(ScriptPluginInstance& run, Render::RenderSection& copy, Media::ResourceBuffer* image)
{
    // The flag follows the drawing, so an exception from drawOutput leaves the run not marked as
    // drawn by this call.
    copy.drawOutput(image);
    run.drawn = true;
}

// The numbers of one table element (at the top of the stack), in table order. A value that
// is no number is a script error thrown here, not raised by the engine: the vertex lists
// being built have destructors.
bool readNumbers(LuaModule& lua, lua_State* L, std::vector<float>& numbers, size_t expected)
{
    // The caller passes the same vector for each element, so it is emptied first and its storage
    // is used again.
    numbers.clear();
    // The table's absolute index is kept because the key and value pushed below move what -1
    // refers to.
    const int table = lua.lua_gettop(L);
    lua.lua_pushnil(L);
    while (lua.lua_next(L, table) != 0) {
        // lua_isnumber also accepts a string that reads as a number, so "12" passes as 12.
        if (!lua.lua_isnumber(L, -1)) {
            // Removes the value and the key, so that the table is on top again when the error
            // leaves.
            lua.lua_settop(L, -3);
            throw ScriptFunctions::ScriptError("vertex value is not a number");
        }
        numbers.push_back(static_cast<float>(lua.lua_tonumber(L, -1)));
        lua.lua_settop(L, -2);
        // Stops at the first surplus number instead of walking a long table to its end. The value
        // is already popped here, so popping the key leaves the table on top, as after a full
        // walk.
        if (numbers.size() > expected) {
            lua.lua_settop(L, -2);
            return false;
        }
    }
    // A table that is too short fails as well: with 5 expected, 4 numbers give false.
    return numbers.size() == expected;
}

} // namespace

// draw([ox [, oy [, oz [, zoom [, alpha [, rx [, ry [, rz]]]]]]]])
int ScriptDrawing::draw(LuaModule& lua, lua_State* L)
{
    const int count = lua.lua_gettop(L);
    // The defaults leave the view unchanged: offsets and rotations of 0 are added, zoom and alpha
    // of 1 are multiplied in. draw(10) therefore only moves the object by 10 in x.
    double values[8] = { 0, 0, 0, 1, 1, 0, 0, 0 };
    // Arguments after the eighth are ignored. A nil in between is an argument error, not a
    // default.
    for (int i = 0; i < std::min(count, 8); ++i)
        values[i] = lua.luaL_checknumber(L, i + 1);
    ScriptPluginInstance& run = ScriptGuard::instance();
    Media::ResourceBuffer* image = run.resourceBuffer();
    // Checked after the arguments, so a wrong argument is reported even when there is no image to
    // draw.
    if (!hasImage(image))
        return 0;
    // In a drawing target the arguments are the whole view and are assigned. In the frame, further
    // down, they are combined with the object's view.
    if (run.drawTarget) {
        Render::RenderSection& section = renderSection(run);
        Effect::DrawRecord view = freshRecord(section);
        view.x = static_cast<float>(values[0]);
        view.y = static_cast<float>(values[1]);
        view.z = static_cast<float>(values[2]);
        view.sx = view.sy = view.sz = static_cast<float>(values[3]);
        view.alpha = static_cast<float>(values[4]);
        view.rx = static_cast<float>(values[5]);
        view.ry = static_cast<float>(values[6]);
        view.rz = static_cast<float>(values[7]);
        outputToResource(run, section, view, image, nullptr);
        return 0;
    }
    // Must come before the copy is made, because the copy takes over the section's record as it is
    // at that moment.
    readObjectFields(run);
    Render::RenderSection copy = renderSection(run);
    Effect::DrawRecord& record = copy.drawRecord;
    // Offsets and angles add to the object's view, while zoom and alpha multiply it. An object at
    // alpha 0.5 drawn with alpha 0.5 comes out at 0.25.
    record.x += static_cast<float>(values[0]);
    record.y += static_cast<float>(values[1]);
    record.z += static_cast<float>(values[2]);
    record.sx *= static_cast<float>(values[3]);
    record.sy *= static_cast<float>(values[3]);
    record.sz *= static_cast<float>(values[3]);
    record.alpha *= static_cast<float>(values[4]);
    record.rx += static_cast<float>(values[5]);
    record.ry += static_cast<float>(values[6]);
    record.rz += static_cast<float>(values[7]);
    drawThrough(run, copy, image);
    return 0;
}

// drawpoly(x0, y0, z0, … x3, y3, z3 [, u0, v0, … u3, v3 [, alpha]]), drawpoly(vertices
// [, count [, alpha]]) or drawpoly(quads [, alpha]).
int ScriptDrawing::drawpoly(LuaModule& lua, lua_State* L)
{
    const int count = lua.lua_gettop(L);
    ScriptPluginInstance& run = ScriptGuard::instance();
    Media::ResourceBuffer* image = run.resourceBuffer();
    std::shared_ptr<Media::VertexList> list;
    float alpha = 1;

    // The type of the first argument selects the form: anything but a table is read as twelve
    // separate coordinates.
    if (lua.lua_type(L, 1) != Lua::typeTable) {
        if (!hasImage(image))
            return 0;
        readObjectFields(run);
        // Slots 0 to 11 hold x, y, z of the four corners and slots 12 to 19 their u, v pairs.
        float numbers[20] = {};
        for (int i = 0; i < 12; ++i)
            numbers[i] = static_cast<float>(lua.luaL_checknumber(L, i + 1));
        // Without texture arguments the corners take the whole image, in the order (0,0), (1,0),
        // (1,1), (0,1). The script's corners have to follow the same order for the picture to
        // appear upright.
        const float defaults[8] = { 0, 0, 1, 0, 1, 1, 0, 1 };
        for (int i = 0; i < 8; ++i) {
            if (count < 13) {
                numbers[12 + i] = defaults[i];
            } else {
                // Script coordinates are in pixels: even slots are u and divide by the width, odd
                // slots are v and divide by the height. On an image 200 wide, u = 50 becomes 0.25,
                // and u = 300 is clamped from 1.5 to 1.
                const float size = static_cast<float>(i % 2 == 0 ? image->width : image->height);
                numbers[12 + i] = std::clamp(static_cast<float>(lua.luaL_checknumber(L, 13 + i)) / size, 0.0f, 1.0f);
            }
        }
        if (count >= 21)
            alpha = static_cast<float>(lua.luaL_checknumber(L, 21));
        // A list of its own rather than a shared quad: frames render side by side.
        auto quad = std::make_shared<Media::VertexListQuadPosUv>();
        // Corner v has its position at v * 3 and its texture pair at 12 + v * 2, so corner 2 reads
        // slots 6 to 8 and 16 to 17.
        for (int v = 0; v < 4; ++v)
            quad->vertices.push_back({ numbers[v * 3], numbers[v * 3 + 1], numbers[v * 3 + 2], numbers[12 + v * 2],
                numbers[13 + v * 2], 1, 0 });
        list = quad;
    } else {
        readObjectFields(run);
        // Called for its check alone: a run without a render section fails here, before the table
        // is read.
        renderSection(run);
        const auto elements = static_cast<int>(lua.lua_objlen(L, 1));
        // The first element is looked at to learn the layout. Its length n then applies to the
        // whole list, and an empty list fails here because its first element is nil.
        lua.lua_rawgeti(L, 1, 1);
        if (lua.lua_type(L, -1) != Lua::typeTable)
            throw ScriptFunctions::ScriptError("argument not table");
        const auto n = static_cast<int>(lua.lua_objlen(L, -1));
        lua.lua_settop(L, -2);
        int perPolygon = 4;
        // Long elements hold a whole quad each, so no vertex count is needed and argument 2 is
        // alpha. Short elements hold one vertex, which makes argument 2 the vertices per polygon
        // and argument 3 alpha.
        if (n > 19) {
            if (count >= 2)
                alpha = static_cast<float>(lua.luaL_checknumber(L, 2));
        } else {
            if (count >= 2)
                perPolygon = static_cast<int>(lua.luaL_checkinteger(L, 2));
            if (count >= 3)
                alpha = static_cast<float>(lua.luaL_checknumber(L, 3));
            // Only whole triangles or quads are accepted: 7 vertices with 4 per polygon end in
            // "invalid vertex num (7/4)". The test for 3 or 4 comes first, so the remainder is
            // never taken by zero.
            if ((perPolygon != 3 && perPolygon != 4) || elements % perPolygon != 0) {
                char text[64];
                std::snprintf(text, sizeof text, "invalid vertex num (%d/%d)", elements, perPolygon);
                throw std::runtime_error(text);
            }
        }
        // The textured layouts are position and u, v (5), the same with a normal (8), and four
        // corners of either (20 and 32).
        const bool textured = n == 5 || n == 8 || n == 20 || n == 32;
        if (textured && !hasImage(image))
            return 0;
        const bool triangles = perPolygon == 3;
        // The coloured layouts can run without an image, so the image is read only for a textured
        // one.
        const float w = textured ? static_cast<float>(image->width) : 1;
        const float h = textured ? static_cast<float>(image->height) : 1;
        std::vector<float> f;
        bool failed = false;
        // Walks the elements, fills f with the numbers of one and lets append turn them into
        // vertices. f is overwritten for the next element, so append must copy what it needs. The
        // first bad element sets failed and ends the walk.
        const auto each = [&](auto&& append) {
            for (int i = 1; i <= elements && !failed; ++i) {
                lua.lua_rawgeti(L, 1, i);
                if (lua.lua_type(L, -1) != Lua::typeTable || !readNumbers(lua, L, f, static_cast<size_t>(n)))
                    failed = true;
                else
                    append();
                lua.lua_settop(L, -2);
            }
        };
        // One vertex per short element, four per long one: 3 quads reserve 12 vertices.
        const auto reserve
            = [&](auto& vertices) { vertices.reserve(static_cast<size_t>(elements) * (n > 19 ? 4 : 1)); };
        if (n == 5 || n == 20) {
            std::shared_ptr<Media::VertexListTemplate<Media::XYZ_UV>> l;
            if (triangles)
                l = std::make_shared<Media::VertexListTrianglePosUv>();
            else
                l = std::make_shared<Media::VertexListQuadPosUv>();
            reserve(l->vertices);
            each([&] {
                // Single vertices pass u, v on as given. The quad layout holds pixels and divides
                // them by the image size.
                if (n == 5)
                    l->vertices.push_back({ f[0], f[1], f[2], f[3], f[4], 1, 0 });
                else
                    for (int v = 0; v < 4; ++v)
                        l->vertices.push_back(
                            { f[v * 3], f[v * 3 + 1], f[v * 3 + 2], f[12 + v * 2] / w, f[13 + v * 2] / h, 1, 0 });
            });
            list = l;
        } else if (n == 7 || n == 28) {
            std::shared_ptr<Media::VertexListTemplate<Media::XYZ_COL>> l;
            if (triangles)
                l = std::make_shared<Media::VertexListTrianglePosColor>();
            else
                l = std::make_shared<Media::VertexListQuadPosColor>();
            reserve(l->vertices);
            each([&] {
                // A quad element lists its four positions first and then four groups of four
                // colour values, so corner 1 has its colour at 16 to 19.
                if (n == 7)
                    l->vertices.push_back({ f[0], f[1], f[2], f[3], f[4], f[5], f[6] });
                else
                    for (int v = 0; v < 4; ++v)
                        l->vertices.push_back({ f[v * 3], f[v * 3 + 1], f[v * 3 + 2], f[12 + v * 4], f[13 + v * 4],
                            f[14 + v * 4], f[15 + v * 4] });
            });
            list = l;
        } else if (n == 8 || n == 32) {
            std::shared_ptr<Media::VertexListTemplate<Media::XYZ_UV_NORM>> l;
            if (triangles)
                l = std::make_shared<Media::VertexListTrianglePosUvNorm>();
            else
                l = std::make_shared<Media::VertexListQuadPosUvNorm>();
            reserve(l->vertices);
            each([&] {
                // The script gives u, v before the normal, but the vertex is filled with the
                // normal first, hence f[5] to f[7] ahead of f[3] and f[4].
                if (n == 8)
                    l->vertices.push_back({ f[0], f[1], f[2], f[5], f[6], f[7], f[3], f[4], 1, 0 });
                else
                    for (int v = 0; v < 4; ++v)
                        l->vertices.push_back({ f[v * 3], f[v * 3 + 1], f[v * 3 + 2], f[20 + v * 3], f[21 + v * 3],
                            f[22 + v * 3], f[12 + v * 2] / w, f[13 + v * 2] / h, 1, 0 });
            });
            list = l;
        } else if (n == 10 || n == 40) {
            std::shared_ptr<Media::VertexListTemplate<Media::XYZ_COL_NORM>> l;
            if (triangles)
                l = std::make_shared<Media::VertexListTrianglePosColorNorm>();
            else
                l = std::make_shared<Media::VertexListQuadPosColorNorm>();
            reserve(l->vertices);
            each([&] {
                // The same reordering as in the textured layout: the normal at 7 to 9 goes in
                // before the colour at 3 to 6.
                if (n == 10)
                    l->vertices.push_back({ f[0], f[1], f[2], f[7], f[8], f[9], f[3], f[4], f[5], f[6] });
                else
                    for (int v = 0; v < 4; ++v)
                        l->vertices.push_back({ f[v * 3], f[v * 3 + 1], f[v * 3 + 2], f[28 + v * 3], f[29 + v * 3],
                            f[30 + v * 3], f[12 + v * 4], f[13 + v * 4], f[14 + v * 4], f[15 + v * 4] });
            });
            list = l;
        } else {
            failed = true;
        }
        // Unknown element lengths and elements of uneven length end in the same error, before
        // anything is drawn.
        if (failed)
            throw ScriptFunctions::ScriptError("invalid number of argument");
    }

    if (run.drawTarget) {
        Render::RenderSection& section = renderSection(run);
        Effect::DrawRecord view = freshRecord(section);
        // Only alpha is taken over. The vertices already hold their place relative to the target's
        // centre.
        view.alpha = alpha;
        outputToResource(run, section, view, hasImage(image) ? image : nullptr, list.get());
        return 0;
    }
    Render::RenderSection copy = renderSection(run);
    copy.drawRecord.alpha *= alpha;
    // The list is attached to the copy only, so the object's own later drawing does not pick up
    // these polygons.
    copy.vertexList = list;
    drawThrough(run, copy, hasImage(image) ? image : nullptr);
    return 0;
}

} // namespace Plugin
