// The shared shader set against values computed on the CPU.
#include "media/MediaGpuFixture.h"

#include "media/ConstantBuffer.h"
#include "media/RenderBuffer.h"
#include "media/VertexListTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace Media;
using TestSupport::Rgba;

namespace {

class ShaderSetTest : public MediaTest::MediaGpuFixture {
protected:
    template <typename T> void setConstants(ConstantBuffer& buffer, const T& values)
    {
        static_assert(sizeof(T) % 16 == 0, "constant blocks are whole 16-byte registers");
        // ASSERT_LE returns from this helper, not from the calling test, which goes on with the
        // failure recorded.
        ASSERT_LE(sizeof values, buffer.data.size());
        // Cleared first because the buffer may be larger than T; the rest would otherwise keep an
        // earlier call's bytes.
        std::memset(buffer.data.data(), 0, buffer.data.size());
        std::memcpy(buffer.data.data(), &values, sizeof values);
        buffer.upload(0);
    }
    // A 16-byte block of the test's own for the image shaders.
    ConstantBuffer& imageBlock()
    {
        // Made on first use and then shared by the later draws of the same test. A block larger
        // than its 16 bytes fails the size check in setConstants.
        if (!imageBlock_)
            imageBlock_ = std::make_unique<ConstantBuffer>(16);
        return *imageBlock_;
    }
    std::unique_ptr<ConstantBuffer> imageBlock_;
};

struct YCbCr {
    float y, cb, cr;
};
YCbCr toYcc(float r, float g, float b)
{
    // Each chroma row sums to 0, so a grey has none: 0.5 - 0.419 - 0.081 = 0.
    return { 0.299f * r + 0.587f * g + 0.114f * b, -0.169f * r - 0.331f * g + 0.5f * b,
        0.5f * r - 0.419f * g - 0.081f * b };
}
Rgba fromYcc(YCbCr c, float a)
{
    // Undoes toYcc to about three decimals, the coefficients being rounded.
    return { c.y + 1.402f * c.cr, c.y - 0.344f * c.cb - 0.714f * c.cr, c.y + 1.772f * c.cb, a };
}

// The blend modes of objects as the table gives them, s and d premultiplied.
Rgba blendReference(int blend, Rgba s, Rgba d, float alpha)
{
    // `each` applies one formula per colour channel and keeps the source's alpha; `scaled` then
    // multiplies colour and alpha alike by the object's alpha, as premultiplied values require.
    auto each = [&](auto f) { return Rgba { f(s.r, d.r), f(s.g, d.g), f(s.b, d.b), s.a }; };
    auto scaled = [alpha](Rgba c) { return Rgba { c.r * alpha, c.g * alpha, c.b * alpha, c.a * alpha }; };
    const float sa = s.a;
    // Modes 1 to 12 return the blended source alone, without the share of d that stays visible
    // behind it; PutPixelBlendsOnePixel adds that share itself. Modes 20 to 23 work out a new
    // alpha from both and return the finished pixel.
    switch (blend) {
    case 1:
        return scaled(each([&](float sc, float dc) { return dc * sa + sc; }));
    case 2:
        return scaled(each([&](float sc, float dc) { return dc * sa - sc; }));
    case 3:
        return scaled(each([&](float sc, float dc) { return dc * sc; }));
    case 4:
        return scaled(each([&](float sc, float dc) { return dc * (sa - sc) + sc; }));
    case 5:
        // Both branches give sc at dc = 0.5, so there is no jump. BlendCompositeFollowsEveryMode
        // reaches both: before scaling, red with d 0.5 takes the second and gives 0.3, green with
        // d 0.3 takes the first and gives 0.12.
        return scaled(
            each([&](float sc, float dc) { return dc < 0.5f ? 2 * dc * sc : 2 * (dc * (sa - sc) + sc) - sa; }));
    case 6:
        // d is taken at the source's coverage, dc * sa, to be comparable with the premultiplied
        // sc.
        return scaled(each([&](float sc, float dc) { return std::max(sc, dc * sa); }));
    case 7:
        return scaled(each([&](float sc, float dc) { return std::min(sc, dc * sa); }));
    case 8: {
        // Luma from the source, chroma from d; case 9 swaps the two.
        const YCbCr ys = toYcc(s.r, s.g, s.b), yd = toYcc(d.r * sa, d.g * sa, d.b * sa);
        return scaled(fromYcc({ ys.y, yd.cb, yd.cr }, sa));
    }
    case 9: {
        const YCbCr ys = toYcc(s.r, s.g, s.b), yd = toYcc(d.r * sa, d.g * sa, d.b * sa);
        return scaled(fromYcc({ yd.y, ys.cb, ys.cr }, sa));
    }
    case 10:
        // The limits 0 and sa keep the result a valid premultiplied colour. With dc 0.5, sa 0.6
        // and sc 0.3 the sum is 0 here and 0.3 in mode 11.
        return scaled(each([&](float sc, float dc) { return std::clamp(dc * sa + sc - sa, 0.f, sa); }));
    case 11:
        return scaled(each([&](float sc, float dc) { return std::clamp(dc * sa + 2 * sc - sa, 0.f, sa); }));
    case 12:
        return scaled(each([&](float sc, float dc) { return std::fabs(dc * sa - sc); }));
    case 20: {
        // The alphas add up to 1 at most, and k shrinks the colours with them. In the composite
        // test 0.6 * 0.5 + 0.8 = 1.1 is cut to 1, k is 0.909, and red (0.15 + 0.5) * k is 0.591.
        const float a = std::min(sa * alpha + d.a, 1.f), k = a / (sa * alpha + d.a);
        return { (s.r * alpha + d.r) * k, (s.g * alpha + d.g) * k, (s.b * alpha + d.b) * k, (s.a * alpha + d.a) * k };
    }
    case 21: {
        const float a = std::min(sa * alpha + d.a, 1.f), keep = 1 - sa * alpha;
        // Mixed as source-over, with alpha 0.3 + 0.8 * 0.7 = 0.86, then divided by that alpha and
        // multiplied by the capped sum: red 0.5 / 0.86 * 1 = 0.581.
        const Rgba o { s.r * alpha + d.r * keep, s.g * alpha + d.g * keep, s.b * alpha + d.b * keep,
            s.a * alpha + d.a * keep };
        return { o.r / o.a * a, o.g / o.a * a, o.b / o.a * a, a };
    }
    case 22: {
        // The larger alpha wins, and k = 0.8 / 1.1 = 0.727 scales the summed colour to it: red
        // 0.65 becomes 0.473.
        const float a = std::max(d.a, sa * alpha), k = a / (sa * alpha + d.a);
        return { (s.r * alpha + d.r) * k, (s.g * alpha + d.g) * k, (s.b * alpha + d.b) * k, (s.a * alpha + d.a) * k };
    }
    case 23: {
        // The source's alpha is taken away from d and its colour is ignored: 0.8 - 0.3 = 0.5, and
        // red is 0.5 / 0.8 * 0.5 = 0.3125. d.a must not be 0.
        const float a = std::max(d.a - sa * alpha, 0.f);
        return { d.r / d.a * a, d.g / d.a * a, d.b / d.a * a, a };
    }
    // Mode 0 and numbers without a mode, such as 99, give the plain source.
    default:
        return scaled(s);
    }
}

// One 16-byte register, which is what imageBlock() holds, so a field added here would need a
// larger buffer.
struct CompositeConstants {
    int32_t blend;
    float alpha;
    int32_t offset[2];
};

TEST_F(ShaderSetTest, BlendCompositeFollowsEveryMode)
{
    const Rgba s { 0.3f, 0.2f, 0.1f, 0.6f }, d { 0.5f, 0.3f, 0.2f, 0.8f };
    auto source = image(4, 4, s);
    auto frame = image(4, 4, d);
    const int modes[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20, 21, 22, 23, 99 };
    for (int mode : modes) {
        SCOPED_TRACE(mode);
        auto target = image(4, 4, {});
        // An alpha of 0.5 rather than 1, so that a mode ignoring the object's alpha would show.
        setConstants(imageBlock(), CompositeConstants { mode, 0.5f, { 0, 0 } });
        set().blendComposite.drawTextures(target, { source, frame }, &imageBlock());
        EXPECT_TRUE(TestSupport::imageMatches("composite_" + std::to_string(mode), target,
            TestSupport::uniform(blendReference(mode, s, d, 0.5f)), 3e-3f));
    }
}

TEST_F(ShaderSetTest, NearlyTransparentSourceLeavesTheTargetInEveryMode)
{
    const Rgba marker { 0.1f, 0.7f, 0.3f, 1 };
    auto source = image(2, 2, { 0.0005f, 0.0005f, 0.0005f, 0.0005f });
    auto frame = image(2, 2, { 0.5f, 0.5f, 0.5f, 1 });
    // Modes 20 and 23 are the telling ones: evaluated for this source they would give almost the
    // whole frame pixel, 0.5 with alpha near 1, and cover the marker. What mode 1 would add is
    // below the tolerance.
    for (int mode : { 0, 1, 5, 8, 12, 20, 23 }) {
        SCOPED_TRACE(mode);
        auto target = image(2, 2, marker);
        setConstants(imageBlock(), CompositeConstants { mode, 1, { 0, 0 } });
        set().blendCompositeOffset.drawTextures(target, { source, frame }, &imageBlock(), blendList().get(0));
        EXPECT_TRUE(TestSupport::imageMatches(
            "transparent_" + std::to_string(mode), target, TestSupport::uniform(marker), 1e-3f));
    }
}

// Two registers: the colour, then position, mode and padding. Without `pad` the size would be 28,
// which setConstants refuses at compile time.
struct PixelConstants {
    float color[4];
    int32_t pos[2];
    int32_t blend;
    int32_t pad;
};

TEST_F(ShaderSetTest, PutPixelBlendsOnePixel)
{
    const Rgba c { 0.2f, 0.1f, 0.3f, 0.5f }, d { 0.4f, 0.4f, 0.4f, 1 };
    struct Case {
        // For 4 the same is expected as for -1: the colour replaces the pixel unblended.
        int blend;
        // The 0.5f factors in the table are 1 - c.a, the share of the old pixel that stays. Red in
        // mode 1 is 0.4 * 0.5 + 0.2 + 0.4 * 0.5 = 0.6.
        Rgba expected;
    } cases[] = {
        { -1, c },
        { 0, { c.r + d.r * 0.5f, c.g + d.g * 0.5f, c.b + d.b * 0.5f, c.a + d.a * 0.5f } },
        { 1, { d.r * c.a + c.r + d.r * 0.5f, d.g * c.a + c.g + d.g * 0.5f, d.b * c.a + c.b + d.b * 0.5f, c.a + 0.5f } },
        { 2, { d.r * c.a - c.r + d.r * 0.5f, d.g * c.a - c.g + d.g * 0.5f, d.b * c.a - c.b + d.b * 0.5f, c.a + 0.5f } },
        { 3, { d.r * c.r + d.r * 0.5f, d.g * c.g + d.g * 0.5f, d.b * c.b + d.b * 0.5f, c.a + 0.5f } },
        { 4, c },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.blend);
        auto target = image(3, 3, d);
        ConstantBuffer constants(32);
        setConstants(constants, PixelConstants { { c.r, c.g, c.b, c.a }, { 1, 2 }, k.blend, 0 });
        service().bindComputeUnorderedAccess(0, target);
        set().putPixel.dispatch(1, 1, 1);
        service().bindComputeUnorderedAccess(0, nullptr);
        // The eight other pixels must keep d, so a wrong position shows as well as a wrong colour.
        EXPECT_TRUE(TestSupport::imageMatches(
            "putpixel_" + std::to_string(k.blend), target,
            [&](uint32_t x, uint32_t y) { return x == 1 && y == 2 ? k.expected : d; }, 2e-3f));
    }
}

// Halving takes the 2 × 2 texels under each pixel.
TEST_F(ShaderSetTest, ResizeToHalfAveragesTwoByTwo)
{
    std::vector<uint16_t> pixels;
    auto half = [](float v) {
        // Values of the form k / 16 are exact in 16-bit floats.
        const int k = static_cast<int>(std::lround(v * 16));
        // Zero has no leading bit to find; the steps below would encode it as 1/16.
        if (k == 0)
            return uint16_t { 0 };
        // Becomes the position of k's highest set bit; the - 4 further down accounts for the
        // division by 16. For k = 5 it is 2, the mantissa bits are 256 and the biased exponent 13,
        // so the result is 0x3500, which is 0.3125.
        int exponent = 0;
        while ((k >> exponent) > 1)
            ++exponent;
        const int mantissa = (k << (10 - exponent)) & 0x3FF;
        return static_cast<uint16_t>(((exponent - 4 + 15) << 10) | mantissa);
    };
    float value[4][4];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            value[y][x] = (y * 4 + x + 1) / 16.0f;
            for (int c = 0; c < 4; ++c)
                pixels.push_back(half(value[y][x]));
        }
    auto source = Platform::Gpu::Texture::create({ 4, 4, Platform::Gpu::Format::RGBA16F, false, false }, pixels.data());
    auto target = image(2, 2, {});
    const float ratio[4] = { 2, 2, 0, 0 };
    setConstants(imageBlock(), ratio);
    service().bindPixelSampler0(samplerList().get(1));
    set().resize.drawTextures(target, { source }, &imageBlock());
    EXPECT_TRUE(TestSupport::imageMatches(
        "resize_half", target,
        [&](uint32_t x, uint32_t y) {
            // For target pixel (1, 0) these are the texels of 3, 4, 7 and 8 sixteenths, on average
            // 5.5 / 16 = 0.34375.
            const float v = (value[2 * y][2 * x] + value[2 * y][2 * x + 1] + value[2 * y + 1][2 * x]
                                + value[2 * y + 1][2 * x + 1])
                / 4;
            return Rgba { v, v, v, v };
        },
        2e-3f));
}

TEST_F(ShaderSetTest, DepthOfFieldRadiusOfAnEmptyPixelIs65)
{
    // Serves as both depth inputs. Depth 0 stands for a pixel where nothing was drawn, as in the
    // depth tests below, where larger is nearer.
    auto empty = Platform::Gpu::Texture::create({ 2, 2, Platform::Gpu::Format::R32F, true, true });
    const float zero[4] = { 0, 0, 0, 0 };
    service().context().clear(empty, zero);
    auto colour = image(2, 2, {});
    auto radius = Platform::Gpu::Texture::create({ 2, 2, Platform::Gpu::Format::R32F, true, true });
    const float constants[4] = { 10, 1, 0, 0 };
    setConstants(imageBlock(), constants);
    set().depthOfFieldRadius.drawTextures(radius, { empty, empty, colour }, &imageBlock());
    EXPECT_TRUE(TestSupport::imageMatches("dof_radius", radius, TestSupport::uniform({ 65, 0, 0, 0 }), 1e-4f));
}

// A red vertex at object alpha 0.5 reaches blend mode 1 as s = (0.5, 0, 0, 0.5), α = 1.
TEST_F(ShaderSetTest, ColouredObjectReachesTheBlendModePremultiplied)
{
    const Rgba d { 0.2f, 0.4f, 0.6f, 1 };
    auto frame = image(4, 4, d);
    auto target = image(4, 4, {});
    // The object block as these tests fill it: a matrix in bytes 0 to 63, the object's alpha at
    // 64, the blend mode at 68 and, for the lit quads, the normal matrix from byte 80.
    ConstantBuffer constants(160);
    std::memset(constants.data.data(), 0, constants.data.size());
    float* m = reinterpret_cast<float*>(constants.data.data());
    // An identity matrix, so the vertices are clip-space corners and the quad covers the whole
    // target.
    m[0] = m[5] = m[10] = m[15] = 1;
    m[16] = 0.5f;
    const int32_t blend = 1;
    // Copied as bits, because writing 1 through the float pointer would store the pattern of 1.0f
    // instead of the integer.
    std::memcpy(constants.data.data() + 68, &blend, 4);
    constants.upload(0);
    VertexListQuadPosColor quad;
    quad.vertices = { { -1, 1, 0.5f, 1, 0, 0, 1 }, { 1, 1, 0.5f, 1, 0, 0, 1 }, { 1, -1, 0.5f, 1, 0, 0, 1 },
        { -1, -1, 0.5f, 1, 0, 0, 1 } };
    service().bindRenderTarget(target);
    // The shader reads the old picture from here and does the blending itself, so the picture is a
    // separate texture from the target being written.
    service().context().setTexture(1, frame);
    service().bindBlendState(blendList().get(4));
    service().bindRasterizerState(rasterizerList().get(0));
    quad.bindProgram();
    quad.draw();
    service().context().setTexture(1, nullptr);
    service().context().setRenderTargets(nullptr, 0);
    // The object's 0.5 is already in s, so it must not be applied again. Red is 0.2 * 0.5 + 0.5 =
    // 0.6, green 0.4 * 0.5 = 0.2, alpha 0.5.
    EXPECT_TRUE(TestSupport::imageMatches(
        "coloured_blend", target, TestSupport::uniform(blendReference(1, { 0.5f, 0, 0, 0.5f }, d, 1)), 2e-3f));
}

} // namespace

namespace {

// The depth kinds keep one opaque and one translucent layer per pixel: an opaque
// quad, a farther opaque one that is hidden, then a nearer translucent one that
// goes into the translucent layer instead of the frame.
TEST_F(ShaderSetTest, DepthObjectsKeepOpaqueAndTranslucentLayers)
{
    using Platform::Gpu::Format;
    using Platform::Gpu::Texture;
    auto frame = image(4, 4, {});
    auto target = image(4, 4, {});
    // In slot order: opaque depth, translucent colour, translucent depth.
    std::shared_ptr<Texture> views[3] = { Texture::create({ 4, 4, Format::R32F, true, true }), image(4, 4, {}),
        Texture::create({ 4, 4, Format::R32F, true, true }) };
    const float zero[4] = { 0, 0, 0, 0 };
    // 0 is the far end, since a larger depth is nearer here; the first quad therefore passes at
    // each pixel.
    service().context().clear(views[0], zero);
    service().context().clear(views[2], zero);
    ConstantBuffer constants(160);
    std::memset(constants.data.data(), 0, constants.data.size());
    float* m = reinterpret_cast<float*>(constants.data.data());
    m[0] = m[5] = m[10] = m[15] = 1;
    m[16] = 1;
    constants.upload(0);
    auto quad = [](float z, Rgba c) {
        VertexListQuadPosColor list;
        list.vertices = { { -1, 1, z, c.r, c.g, c.b, c.a }, { 1, 1, z, c.r, c.g, c.b, c.a },
            { 1, -1, z, c.r, c.g, c.b, c.a }, { -1, -1, z, c.r, c.g, c.b, c.a } };
        return list;
    };
    // The order matters. Red at 0.5 sets the opaque depth, green at 0.25 lies behind it and is
    // dropped, and blue at 0.75 is nearer but translucent, so it must change neither the target
    // nor the opaque depth.
    for (auto list : { quad(0.5f, { 1, 0, 0, 1 }), quad(0.25f, { 0, 1, 0, 1 }), quad(0.75f, { 0, 0, 1, 0.5f }) }) {
        service().bindRenderTargetWithUnorderedAccess(target, 3, views);
        service().context().setTexture(1, frame);
        service().bindBlendState(blendList().get(4));
        service().bindRasterizerState(rasterizerList().get(0));
        list.bindDepthProgram();
        list.draw();
    }
    service().context().clearTextureSlots();
    service().context().setRenderTargets(nullptr, 0);
    EXPECT_TRUE(TestSupport::imageMatches("depth_frame", target, TestSupport::uniform({ 1, 0, 0, 1 }), 1e-3f));
    EXPECT_TRUE(TestSupport::imageMatches("depth_opaque", views[0], TestSupport::uniform({ 0.5f, 0, 0, 0 }), 1e-6f));
    // The layer is stored premultiplied: blue 1 at alpha 0.5 becomes 0.5.
    EXPECT_TRUE(
        TestSupport::imageMatches("depth_translucent", views[1], TestSupport::uniform({ 0, 0, 0.5f, 0.5f }), 1e-3f));
    EXPECT_TRUE(
        TestSupport::imageMatches("depth_translucent_z", views[2], TestSupport::uniform({ 0.75f, 0, 0, 0 }), 1e-6f));
}

// An opaque quad in the soft band of depth around one already drawn is drawn scaled by
// how far into the band it lies, with or without normals: at the same depth, at half
// strength (the draw replaces the target's pixel; the frame is blended in the shader).
TEST_F(ShaderSetTest, SoftDepthScalesTheFartherQuadWithOrWithoutNormals)
{
    using Platform::Gpu::Format;
    using Platform::Gpu::Texture;
    ConstantBuffer constants(160);
    std::memset(constants.data.data(), 0, constants.data.size());
    float* m = reinterpret_cast<float*>(constants.data.data());
    m[0] = m[5] = m[10] = m[15] = 1; // projection
    m[16] = 1; // alpha
    m[20] = m[25] = m[30] = m[35] = 1; // normalWorld
    constants.upload(0);
    struct Case {
        const char* name;
        bool lit;
    };
    for (const Case& c : { Case { "depth", false }, Case { "lit", true } }) {
        auto frame = image(4, 4, {});
        auto target = image(4, 4, {});
        std::shared_ptr<Texture> views[5] = { Texture::create({ 4, 4, Format::R32F, true, true }), image(4, 4, {}),
            Texture::create({ 4, 4, Format::R32F, true, true }), image(4, 4, {}), image(4, 4, {}) };
        const float zero[4] = { 0, 0, 0, 0 };
        service().context().clear(views[0], zero);
        service().context().clear(views[2], zero);
        // Both quads lie at depth 0.5. Red goes first and sets the depth; green then falls into
        // the band around it and is the one drawn at half strength.
        for (const Rgba colour : { Rgba { 1, 0, 0, 1 }, Rgba { 0, 1, 0, 1 } }) {
            service().bindRenderTargetWithUnorderedAccess(target, 5, views);
            service().context().setTexture(1, frame);
            service().bindBlendState(blendList().get(4));
            service().bindRasterizerState(rasterizerList().get(0));
            const float corners[4][2] = { { -1, 1 }, { 1, 1 }, { 1, -1 }, { -1, -1 } };
            if (c.lit) {
                VertexListQuadPosColorNorm list;
                // Position, normal towards the viewer, then colour: ten floats a vertex against
                // seven without a normal.
                for (const auto& corner : corners)
                    list.vertices.push_back(
                        { corner[0], corner[1], 0.5f, 0, 0, -1, colour.r, colour.g, colour.b, colour.a });
                list.bindLitProgram();
                list.drawWithNormals();
            } else {
                VertexListQuadPosColor list;
                for (const auto& corner : corners)
                    list.vertices.push_back({ corner[0], corner[1], 0.5f, colour.r, colour.g, colour.b, colour.a });
                list.bindDepthProgram();
                list.draw();
            }
        }
        service().context().clearTextureSlots();
        service().context().setRenderTargets(nullptr, 0);
        // Nothing of red is left, because the second draw blends with the empty `frame` and not
        // with the target. Green and alpha are halved together, the colour being premultiplied.
        EXPECT_TRUE(TestSupport::imageMatches(
            std::string("soft_depth_") + c.name, target, TestSupport::uniform({ 0, 0.5f, 0, 0.5f }), 2e-3f))
            << c.name;
    }
}

} // namespace

namespace {

struct LightingBlock {
    float projection[8][16];
    RenderBuffer::LightSource source[8];
    int32_t lightNum;
    float ambient[3];
};
// The block is copied to the GPU byte for byte, so its layout is pinned: 8 matrices of 64 bytes, 8
// light sources of 48 and a last register of lightNum and ambient, 512 + 384 + 16.
static_assert(sizeof(LightingBlock) == 912);

float dot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The lighting of one directional light, as the formula gives it.
Rgba lightReference(const float n[3], const float v[3], const float l[3], Rgba c, float shine, const float ambient[3])
{
    // The half-way direction between viewer and light. v and l must not be opposite, or its length
    // would be 0.
    float h[3] = { v[0] + l[0], v[1] + l[1], v[2] + l[2] };
    const float length = std::sqrt(dot3(h, h));
    for (float& x : h)
        x /= length;
    auto sat = [](float x) { return std::clamp(x, 0.f, 1.f); };
    const float a = (1 - shine) * (1 - shine), a2 = a * a;
    // Schlick's approximation of the Fresnel term, from 0.04 head-on to 1 at a grazing angle.
    const float f = 0.04f + 0.96f * std::pow(1 - sat(dot3(h, l)), 5.f);
    const float nl = sat(dot3(n, l)), nh = sat(dot3(n, h)), nv = sat(dot3(n, v));
    // The GGX distribution without the usual 1 / π. Shine has to stay below 1, where nh = 1 would
    // make this 0 / 0.
    const float d = a2 / std::pow(nh * nh * (a2 - 1) + 1, 2.f);
    // The small constant keeps the division defined when nl and nv are both 0.
    const float vis
        = 0.5f / (nl * std::sqrt(nv * nv * (1 - a2) + a2) + nv * std::sqrt(nl * nl * (1 - a2) + a2) + 0.00001f);
    // The share not reflected, 1 - f, is the diffuse part. With the test's vectors nl is 0.8 and k
    // about 0.793, so red is 0.05 + 0.5 * k = 0.447. Ambient is added as it is, not multiplied by
    // the light's colour.
    const float k = (d * vis * f + (1 - f)) * nl;
    return { ambient[0] + k * c.r, ambient[1] + k * c.g, ambient[2] + k * c.b, k * c.a };
}

TEST_F(ShaderSetTest, LightingOfADirectionalLight)
{
    // The three directions have unit length (0.36 + 0.64 = 1 for l), which the dot products in
    // lightReference rely on.
    const float n[3] = { 0, 0, -1 }, v[3] = { 0, 0, -1 }, l[3] = { 0, 0.6f, -0.8f },
                ambient[3] = { 0.05f, 0.1f, 0.15f };
    const Rgba colour { 0.5f, 0.4f, 0.3f, 1 };
    const float shine = 0.5f;
    // The normal goes into the colour channels and shine into alpha.
    auto normals = TestSupport::makeImage(4, 4, std::vector<Rgba>(16, { n[0], n[1], n[2], shine }));
    auto depth = image(4, 4, {});
    LightingBlock block {};
    block.source[0].type = 1;
    // For this light type pos carries the direction towards the light, the l of the reference,
    // rather than a place.
    block.source[0].pos = { l[0], l[1], l[2] };
    block.source[0].col = { colour.r, colour.g, colour.b, colour.a };
    block.lightNum = 1;
    std::copy(ambient, ambient + 3, block.ambient);
    ConstantBuffer constants(sizeof block);
    std::memcpy(constants.data.data(), &block, sizeof block);
    constants.upload(0);

    auto target = image(4, 4, {});
    service().bindRenderTarget(target);
    service().context().setTexture(0, normals);
    service().context().setTexture(1, depth);
    service().bindPixelSampler0(samplerList().get(1));
    service().bindBlendState(blendList().get(4));
    service().bindRasterizerState(rasterizerList().get(0));
    set().normalProgram.bind();
    set().lighting.bind();
    // The frame quad as a strip, each corner carrying the direction towards the viewer.
    const float corners[4][2] = { { -1, 1 }, { 1, 1 }, { -1, -1 }, { 1, -1 } };
    float vertices[4][10];
    for (int i = 0; i < 4; ++i) {
        // Position, direction to the viewer and four floats left at 0, 40 bytes in all, which is
        // the stride given to drawVertices.
        const float vertex[10] = { corners[i][0], corners[i][1], 0, v[0], v[1], v[2], 0, 0, 0, 0 };
        std::memcpy(vertices[i], vertex, sizeof vertex);
    }
    service().drawVertices(vertices, 4, 40, Platform::Gpu::Topology::TriangleStrip);
    service().context().clearTextureSlots();
    service().context().setRenderTargets(nullptr, 0);
    EXPECT_TRUE(TestSupport::imageMatches(
        "lighting", target, TestSupport::uniform(lightReference(n, v, l, colour, shine, ambient)), 3e-3f));
}

} // namespace

namespace {

// The camera passes: the translucent layer over the frame, a sharp depth of field,
// and the shadow map of a coloured object.
TEST_F(ShaderSetTest, CameraPassesOverTheWorkBuffers)
{
    using Platform::Gpu::Format;
    using Platform::Gpu::Texture;
    auto& context = service().context();
    // Makes a depth texture with one value everywhere; the first component is the one that counts,
    // as R32F has a single channel.
    auto r32 = [&](float value) {
        auto texture = Texture::create({ 2, 2, Format::R32F, true, true });
        const float v[4] = { value, 0, 0, 0 };
        context.clear(texture, v);
        return texture;
    };

    // Translucent layer nearer (0.6) than the opaque depth (0.5): its colour is drawn.
    std::shared_ptr<Texture> layers[3] = { r32(0.5f), image(2, 2, { 0, 0, 0.5f, 0.5f }), r32(0.6f) };
    auto frame = image(2, 2, { 1, 0, 0, 1 });
    service().bindRenderTargetWithUnorderedAccess(frame, 3, layers);
    set().transparentComposite.draw(&set().transparentComposite, blendList().get(0), nullptr);
    context.clearTextureSlots();
    context.setRenderTargets(nullptr, 0);
    // The layer is premultiplied, so it covers the frame as red 1 * (1 - 0.5) = 0.5, blue 0.5 and
    // alpha 0.5 + 0.5 = 1.
    EXPECT_TRUE(
        TestSupport::imageMatches("transparent_composite", frame, TestSupport::uniform({ 0.5f, 0, 0.5f, 1 }), 2e-3f));

    // A radius below 1.05 everywhere keeps every pixel as it is.
    auto sharp = image(2, 2, { 0.25f, 0.5f, 0.75f, 1 });
    auto blurred = image(2, 2, {});
    service().bindPixelSampler0(samplerList().get(1));
    set().depthOfFieldBlur.drawTextures(blurred, { sharp, r32(0.5f) }, nullptr);
    EXPECT_TRUE(
        TestSupport::imageMatches("dof_sharp", blurred, TestSupport::uniform({ 0.25f, 0.5f, 0.75f, 1 }), 2e-3f));

    // Shadow map: the fragment at light depth 0.3 is kept as its two moments.
    auto shadow = Texture::create({ 2, 2, Format::RG32F, true, true });
    const float one[4] = { 1, 1, 1, 1 };
    // Starts at 1, so a 0.3 read back can come from nowhere but the quad.
    context.clear(shadow, one);
    // With identity in both matrices the vertices' z of 0.3 arrives unchanged as the light depth.
    float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    ConstantBuffer lightProjection(64);
    std::memcpy(lightProjection.data.data(), identity, 64);
    lightProjection.upload(1);
    ConstantBuffer objects(160);
    std::memset(objects.data.data(), 0, objects.data.size());
    float* m = reinterpret_cast<float*>(objects.data.data());
    m[0] = m[5] = m[10] = m[15] = 1;
    m[16] = 1;
    objects.upload(0);
    VertexListQuadPosColor quad;
    quad.vertices = { { -1, 1, 0.3f, 1, 1, 1, 1 }, { 1, 1, 0.3f, 1, 1, 1, 1 }, { 1, -1, 0.3f, 1, 1, 1, 1 },
        { -1, -1, 0.3f, 1, 1, 1, 1 } };
    // The shadow map is written through the unordered-access slot; this target is bound for the
    // draw and its content is not checked.
    auto unused = image(2, 2, {});
    service().bindRenderTarget(unused);
    service().bindComputeUnorderedAccess(0, shadow);
    service().bindBlendState(blendList().get(4));
    service().bindRasterizerState(rasterizerList().get(0));
    quad.bindShadowProgram();
    quad.draw();
    context.clearTextureSlots();
    context.setRenderTargets(nullptr, 0);
    // The two moments are the depth and its square, 0.3 and 0.09.
    EXPECT_TRUE(TestSupport::imageMatches("shadow_map", shadow, TestSupport::uniform({ 0.3f, 0.09f, 0, 0 }), 1e-5f));
}

} // namespace
