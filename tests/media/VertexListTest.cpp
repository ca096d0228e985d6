// Vertex lists: the shapes their draws take, normals, appending, the frame quad,
// and input layouts built from vertex shader signatures.
#include "media/MediaGpuFixture.h"

#include "media/PixelShader.h"
#include "media/ShaderCompile.h"
#include "media/VertexListTypes.h"
#include "media/VertexShader.h"
#include "platform/gpu/ContextProbe.h"
#include "platform/gpu/Fence.h"

#include <array>
#include <barrier>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Media;
using Platform::Gpu::Topology;
using TestSupport::Rgba;

namespace {

class VertexListTest : public MediaTest::MediaGpuFixture {
protected:
    // Identity projection, alpha 1, blend mode 0.
    void setIdentityObject()
    {
        // Floats 0 to 15 are the matrix. With ones on its diagonal, the tests give positions
        // straight in clip space, where -1 to 1 spans the target.
        float m[40] = {};
        m[0] = m[5] = m[10] = m[15] = 1;
        m[16] = 1; // alpha
        service().context().setConstants(0, m, sizeof m);
    }
};

// Depth 0.5 lies midway in the clip range of 0 to 1, so no vertex is cut off by depth. The append
// test counts on this value as well.
XYZ_COL colourVertex(float x, float y, Rgba c) { return { x, y, 0.5f, c.r, c.g, c.b, c.a }; }

TEST_F(VertexListTest, QuadListsDrawAsOneStripOrAsWholeQuads)
{
    // Exactly four vertices go out as a strip. Other counts become a triangle list of 6 vertices
    // per whole quad: 8 give 2 * 6 = 12, and 6 give one quad, the last two being dropped. Three
    // make no quad, so nothing is drawn.
    struct Case {
        size_t vertices;
        uint64_t draws;
        uint32_t drawn;
        Topology topology;
    } cases[] = { { 4, 1, 4, Topology::TriangleStrip }, { 8, 1, 12, Topology::TriangleList },
        { 6, 1, 6, Topology::TriangleList }, { 3, 0, 0, Topology::TriangleList } };
    auto target = image(4, 4, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertices);
        VertexListQuadPosColor list;
        // These corners zigzag instead of following the outline as in the pixel tests below; only
        // the counters are checked here, so the shape does not matter.
        for (size_t i = 0; i < c.vertices; ++i)
            list.vertices.push_back(colourVertex(i % 2 ? 1.f : -1.f, i % 4 < 2 ? 1.f : -1.f, { 1, 0, 0, 1 }));
        setIdentityObject();
        service().bindRenderTarget(target);
        service().bindBlendState(blendList().get(4));
        list.bindProgram();
        // A copy, because the count from before the draw must survive it for the difference to
        // mean anything.
        const auto before = Platform::Gpu::ContextProbe::counters(service().context());
        list.draw();
        const auto& after = Platform::Gpu::ContextProbe::counters(service().context());
        EXPECT_EQ(after.draws - before.draws, c.draws);
        // Without a draw, the last count and topology would still be those of an earlier one, so
        // they say nothing about this case.
        if (c.draws > 0) {
            EXPECT_EQ(after.lastVertexCount, c.drawn);
            EXPECT_EQ(after.lastTopology, c.topology);
        }
        service().context().setRenderTargets(nullptr, 0);
    }
}

// A coloured quad over the left half of the target, straight alpha in, premultiplied out.
TEST_F(VertexListTest, ColouredQuadReachesThePixelsPremultiplied)
{
    const Rgba straight { 1, 0.5f, 0, 0.5f };
    VertexListQuadPosColor list;
    // The corners go round the outline from the top left. Clip x from -1 to 0 covers columns 0 to
    // 3 of the 8, and alpha 0.5 halves the colour: 1, 0.5, 0 becomes 0.5, 0.25, 0.
    list.vertices = { colourVertex(-1, 1, straight), colourVertex(0, 1, straight), colourVertex(0, -1, straight),
        colourVertex(-1, -1, straight) };
    auto target = image(8, 4, {});
    setIdentityObject();
    service().bindRenderTarget(target);
    service().bindRasterizerState(rasterizerList().get(0));
    service().bindBlendState(blendList().get(4));
    list.bindProgram();
    list.draw();
    service().context().setRenderTargets(nullptr, 0);
    EXPECT_TRUE(TestSupport::imageMatches(
        "coloured_quad", target,
        [](uint32_t x, uint32_t) {
            return x < 4 ? Rgba { 0.5f, 0.25f, 0, 0.5f } : Rgba {};
        },
        2e-3f));
}

// Two render threads, each with its own context, draw quads of their own at the same
// time: one column of their target per quad, in a colour of their own. A quad's
// vertices must reach only its own draw, whether the list is one quad (a strip) or
// two (a triangle list).
TEST_F(VertexListTest, QuadsDrawnOnTwoThreadsAtOnceKeepTheirOwnVertices)
{
    constexpr uint32_t width = 32, height = 4;
    // Thread 0 keeps blue at 1 and thread 1 keeps it at 0.25, so a quad from the wrong thread
    // shows in any column. Neighbouring columns differ by 1 / 32 = 0.031 in one channel, well over
    // the tolerance of 0.002, so a mix-up within a thread shows too.
    auto colourOf = [](int thread, uint32_t column) {
        const float f = static_cast<float>(column) / width;
        return thread == 0 ? Rgba { f, 0, 1, 1 } : Rgba { 1, f, 0.25f, 1 };
    };
    auto quadOf = [&](int thread, uint32_t column, std::vector<XYZ_COL>& out) {
        // A column is 2 / 32 = 0.0625 wide in clip space: column 8 runs from -0.5 to -0.4375 and
        // fills just pixel column 8.
        const float left = -1 + 2.0f * static_cast<float>(column) / width;
        const float right = left + 2.0f / width;
        const Rgba c = colourOf(thread, column);
        for (const auto& [x, y] : { std::pair { left, 1.f }, { right, 1.f }, { right, -1.f }, { left, -1.f } })
            out.push_back(colourVertex(x, y, c));
    };
    for (const uint32_t quadsPerDraw : { 1u, 2u }) {
        SCOPED_TRACE(quadsPerDraw);
        std::array<std::shared_ptr<Platform::Gpu::Texture>, 2> targets;
        std::array<std::string, 2> failures;
        std::barrier start(2);
        auto run = [&](int thread) {
            try {
                targets[thread] = image(width, height, {});
                // Both targets are made before the barrier, so that the threads start drawing
                // together and their draws overlap.
                start.arrive_and_wait();
                for (int pass = 0; pass < 8; ++pass) {
                    for (uint32_t column = 0; column < width; column += quadsPerDraw) {
                        // The list dies at the end of each step, before the fence below is waited
                        // for, so a draw must not need the list's own memory afterwards.
                        VertexListQuadPosColor list;
                        for (uint32_t q = 0; q < quadsPerDraw; ++q)
                            quadOf(thread, column + q, list.vertices);
                        setIdentityObject();
                        service().bindRenderTarget(targets[thread]);
                        service().bindRasterizerState(rasterizerList().get(0));
                        service().bindBlendState(blendList().get(4));
                        list.bindProgram();
                        list.draw();
                        service().context().setRenderTargets(nullptr, 0);
                    }
                }
                // Waiting here means this thread's drawing is finished before it is joined and the
                // main thread reads the target.
                Platform::Gpu::Fence::place()->wait();
            } catch (const std::exception& e) {
                // An exception leaving a thread's function would end the whole process. Each
                // thread writes only its own slot, and the slots are read after both joins.
                failures[thread] = e.what();
            }
        };
        std::thread first(run, 0), second(run, 1);
        first.join();
        second.join();
        for (int thread = 0; thread < 2; ++thread) {
            SCOPED_TRACE(thread);
            ASSERT_EQ(failures[thread], "");
            EXPECT_TRUE(TestSupport::imageMatches(
                "threaded_quads", targets[thread], [&](uint32_t x, uint32_t) { return colourOf(thread, x); }, 2e-3f));
        }
    }
}

TEST_F(VertexListTest, TwistedQuadTakesTheOtherDiagonal)
{
    const float a[3] = { 0, 0, 0 }, b[3] = { 1, 0, 0 }, c[3] = { 1, 1, 0 }, d[3] = { 0, 1, 0 };
    // With cross(D - A, B - A), D - A = (0, 1, 0) and B - A = (1, 0, 0) give (0, 0, -1).
    const QuadNormal flat = quadNormal(a, b, c, d);
    EXPECT_FALSE(flat.otherDiagonal);
    EXPECT_FLOAT_EQ(flat.normal[2], -1);
    // C and D swapped: the outline crosses itself and the halves face apart.
    EXPECT_TRUE(quadNormal(a, b, d, c).otherDiagonal);
    const float zero[3] = { 0, 0, 0 };
    // All corners in one point span no area. The result must be a plain zero vector, not the NaN
    // that dividing by a zero length would give.
    const QuadNormal degenerate = quadNormal(zero, zero, zero, zero);
    EXPECT_EQ(degenerate.normal[0], 0);
    EXPECT_EQ(degenerate.normal[1], 0);
    EXPECT_EQ(degenerate.normal[2], 0);
}

TEST_F(VertexListTest, AppendTransformsMatchingListsOnly)
{
    VertexListQuadPosUv textured;
    VertexListQuadPosColor coloured;
    coloured.vertices = { colourVertex(1, 2, { 1, 1, 1, 1 }) };
    // The offset sits in the last row, so points multiply from the left as row vectors: (1, 2,
    // 0.5) becomes (11, 22, 30.5).
    const float translate[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1 };
    // The vertex types differ, so the call adds nothing and raises no error.
    textured.append(coloured, translate, 1);
    EXPECT_TRUE(textured.isEmpty());

    VertexListQuadPosColor more;
    more.append(coloured, translate, 0.5f);
    ASSERT_EQ(more.vertices.size(), 1u);
    EXPECT_FLOAT_EQ(more.vertices[0].x, 11);
    EXPECT_FLOAT_EQ(more.vertices[0].y, 22);
    EXPECT_FLOAT_EQ(more.vertices[0].z, 30.5f);
    // The factor scales alpha alone; the colour stays straight, so red is still 1.
    EXPECT_FLOAT_EQ(more.vertices[0].a, 0.5f);
    EXPECT_FLOAT_EQ(more.vertices[0].r, 1);

    VertexListTrianglePosUvNorm normals;
    VertexListTrianglePosUvNorm source;
    // Position (1, 0, 0) with normal (0, 0, 1) has its end point at (1, 0, 1). Scaled by 2 they
    // become (2, 0, 0) and (2, 0, 2), whose difference is the normal (0, 0, 2). Alpha is 0.8 * 0.5
    // = 0.4, and the carried value passes through untouched.
    source.vertices = { { 1, 0, 0, 0, 0, 1, 0.25f, 0.75f, 0.8f, 7 } };
    const float scale[16] = { 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1 };
    normals.append(source, scale, 0.5f);
    ASSERT_EQ(normals.vertices.size(), 1u);
    EXPECT_FLOAT_EQ(normals.vertices[0].x, 2);
    EXPECT_FLOAT_EQ(normals.vertices[0].nz, 2); // transformed end point minus position, not normalised
    EXPECT_FLOAT_EQ(normals.vertices[0].alpha, 0.4f);
    EXPECT_EQ(normals.vertices[0].carried, 7u);
    EXPECT_FLOAT_EQ(normals.vertices[0].v, 0.75f);
}

TEST_F(VertexListTest, FrameQuadIsCentredOnTheOrigin)
{
    auto& quad = VertexListQuadPosUv::getFrameQuad(200, 100);
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_EQ(&quad, &VertexListQuadPosUv::getFrameQuad(10, 10));
    // Both sizes come back in the same object, so the 10 × 10 request above reaches this reference
    // too. The wanted size is asked for again before its vertices are checked.
    quad = VertexListQuadPosUv::getFrameQuad(200, 100);
    const XYZ_UV expected[4] = { { -100, -50, 0, 0, 0, 1, 0 }, { 100, -50, 0, 1, 0, 1, 0 }, { 100, 50, 0, 1, 1, 1, 0 },
        { -100, 50, 0, 0, 1, 1, 0 } };
    for (int i = 0; i < 4; ++i) {
        // Comparing bytes is stricter than comparing values: -0.0 in place of 0 would fail.
        EXPECT_EQ(std::memcmp(&quad.vertices[i], &expected[i], sizeof(XYZ_UV)), 0) << i;
    }
    EXPECT_TRUE(quad.createEmpty()->isEmpty());
}

TEST_F(VertexListTest, InputLayoutFollowsTheSignature)
{
    const auto code = ShaderCompile::compileFromMemory("layout.hlsl", R"(
float4 main(float4 p : POSITION, float4 n : NORMAL, float2 uv : TEXUV, float4 c : COLOR, int i : BLENDINDICES,
            float a : TEXCOORD1) : SV_Position { return p + n + c + float4(uv, a, i); })",
        "main", "vs_5_0");
    VertexShader program;
    program.loadFromMemory(code.data(), code.size());
    const auto& elements = program.inputLayout->elements();
    ASSERT_EQ(elements.size(), 6u);
    // Position and normal are float4 in the shader but take 3 floats from the vertex, so the count
    // follows the semantic and not only the declared type.
    const uint32_t components[] = { 3, 3, 2, 4, 1, 1 };
    // Each offset is the sum of the sizes before it at 4 bytes a component: 3 * 4 = 12, then 24,
    // 24 + 8 = 32, 32 + 16 = 48, and 52.
    const uint32_t offsets[] = { 0, 12, 24, 32, 48, 52 };
    for (size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(elements[i].components, components[i]);
        EXPECT_EQ(elements[i].offset, offsets[i]);
    }
    EXPECT_EQ(elements[4].type, Platform::Gpu::ComponentType::Int);
}

} // namespace

namespace {

// Lists without normals get one per quad or triangle; the program shows it as colour.
TEST_F(VertexListTest, DrawWithNormalsGivesEachFaceItsNormal)
{
    // The position passes through with w set to 1 and no constants are read, so this test needs no
    // setIdentityObject.
    const auto vs = ShaderCompile::compileFromMemory("normals.hlsl", R"(
struct Out { float4 p : SV_Position; float3 n : NORMAL0; };
Out main(float4 p : POSITION, float4 n : NORMAL, float4 c : COLOR) { Out o; o.p = float4(p.xyz, 1); o.n = n.xyz; return o; })",
        "main", "vs_5_0");
    VertexShader program;
    program.loadFromMemory(vs.data(), vs.size());
    PixelShader shader;
    // n * 0.5 + 0.5 brings components from -1 to 1 into the range 0 to 1, so (0, 0, 1) shows as
    // (0.5, 0.5, 1).
    shader.compileFromMemory("normals.hlsl",
        "float4 main(float4 p : SV_Position, float3 n : NORMAL0) : SV_Target { return float4(n * 0.5 + 0.5, 1); }",
        "main");
    // A clockwise outline on screen: cross(D - A, B - A) points along +z, into the screen.
    const Rgba intoScreen { 0.5f, 0.5f, 1, 1 };
    // Here D - A = (0, -2, 0) and B - A = (2, 0, 0), whose cross product is (0, 0, 4), or (0, 0,
    // 1) at unit length.
    VertexListQuadPosColor quads;
    quads.vertices
        = { colourVertex(-1, 1, {}), colourVertex(1, 1, {}), colourVertex(1, -1, {}), colourVertex(-1, -1, {}) };
    VertexListTrianglePosColor triangles;
    // One triangle reaching out to 3 and -3 covers the whole target, its long side just touching
    // the corner (1, -1), so the same uniform picture fits both lists. The colours can stay zero
    // because the shaders ignore them.
    triangles.vertices = { colourVertex(-1, 1, {}), colourVertex(3, 1, {}), colourVertex(-1, -3, {}) };
    for (VertexList* list : { static_cast<VertexList*>(&quads), static_cast<VertexList*>(&triangles) }) {
        auto target = image(4, 4, {});
        service().bindRenderTarget(target);
        service().bindRasterizerState(rasterizerList().get(0));
        service().bindBlendState(blendList().get(4));
        // The test's own shaders are bound in place of the list's bindProgram, which would not
        // show the normals.
        program.bind();
        shader.bind();
        list->drawWithNormals();
        service().context().setRenderTargets(nullptr, 0);
        EXPECT_TRUE(TestSupport::imageMatches("normals", target, TestSupport::uniform(intoScreen), 2e-3f));
    }
}

} // namespace
