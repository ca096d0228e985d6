// The shader set's image shaders, each against its result computed on the CPU.
#include "media/MediaGpuFixture.h"

#include "media/ConstantBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Media;
using TestSupport::Rgba;

namespace {

// Adds nothing to the fixture but the suite name; set(), image(), service() and samplerList() used
// below come from the base.
class ImageShaderTest : public MediaTest::MediaGpuFixture { };

// Some cases below write sizes out in numbers: the 3 in copyOffsetClamp is W - 1, and the target
// width 2 of boxAverageHorizontal is W / 2. They have to change along with these.
constexpr uint32_t W = 4, H = 2;

// Premultiplied texels with different alphas; (0, 1) is fully transparent with
// colour left in it, (3, 1) has a component above 1.
Rgba texel(int x, int y)
{
    // Outside the image the result is transparent black, which is what copyOffset is expected to
    // give past the edge: with offset (1, 0), x = 3 reads texel(4, y).
    if (x < 0 || y < 0 || x >= int(W) || y >= int(H))
        return {};
    if (x == 0 && y == 1)
        return { 0.2f, 0.1f, 0.05f, 0 };
    if (x == 3 && y == 1)
        return { 1.5f, 0.5f, 0.25f, 1 };
    // Alpha rises 0.25, 0.5, 0.75, 1 from left to right. At (0, 0) blue 0.3 lies above alpha 0.25,
    // which gives clampToAlpha something to cut. Colours inside the image stay above zero, so the
    // std::log in the logarithmicCurve case is finite.
    const float a = 0.25f * (x + 1);
    return { 0.05f * (x + 1), 0.1f + 0.05f * y, 0.3f, a };
}

// Alpha passes through unchanged. f is a plain function pointer, so only lambdas without captures
// fit, and the curve cases write their constant 0.5 into the lambda as well as into the shader's
// constants.
Rgba map(Rgba c, float (*f)(float)) { return { f(c.r), f(c.g), f(c.b), c.a }; }

TEST_F(ImageShaderTest, EachShaderMatchesItsFormula)
{
    std::vector<Rgba> pixels;
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x)
            pixels.push_back(texel(int(x), int(y)));
    auto source = TestSupport::makeImage(W, H, pixels);
    auto& s = set();
    using Expected = std::function<Rgba(int, int)>;
    struct Case {
        const char* name;
        PixelShader* shader;
        std::vector<float> constants; // as 32-bit words
        // Size of the target, which differs from the source in the box average cases.
        uint32_t width, height;
        Expected expected;
        float tolerance;
    };
    auto words = [](std::initializer_list<float> v) { return std::vector<float>(v); };
    auto ints = [](std::initializer_list<int32_t> v) {
        std::vector<float> out;
        for (int32_t i : v) {
            float f;
            // The integer's bits are copied, not its value: a shader reading an int needs 1 as
            // 0x00000001, while a conversion to float would send 0x3F800000.
            std::memcpy(&f, &i, 4);
            out.push_back(f);
        }
        return out;
    };
    auto luma = [](Rgba c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
    const Case cases[] = {
        { "copy", &s.copy, {}, W, H, [](int x, int y) { return texel(x, y); }, 2e-3f },
        { "fillColor", &s.fillColor, words({ 0.1f, 0.2f, 0.3f, 0.4f }), W, H,
            [](int, int) {
                return Rgba { 0.1f, 0.2f, 0.3f, 0.4f };
            },
            1e-3f },
        { "fillWhite", &s.fillWhite, {}, W, H,
            [](int, int) {
                return Rgba { 1, 1, 1, 1 };
            },
            0 },
        { "copyOffset", &s.copyOffset, ints({ 1, 0 }), W, H, [](int x, int y) { return texel(x + 1, y); }, 2e-3f },
        { "copyOffsetClamp", &s.copyOffsetClamp, ints({ 1, 0 }), W, H,
            [](int x, int y) { return texel(std::min(x + 1, 3), y); }, 2e-3f },
        { "alphaToColor", &s.alphaToColor, words({ 1, 0.5f, 0.25f, 1 }), W, H,
            [](int x, int y) {
                const float a = texel(x, y).a;
                return Rgba { a, a * 0.5f, a * 0.25f, a };
            },
            2e-3f },
        { "multiplyAlpha", &s.multiplyAlpha, words({ 0.5f }), W, H,
            [](int x, int y) {
                const Rgba c = texel(x, y);
                return Rgba { c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f };
            },
            2e-3f },
        { "multiplyAlphaOffset", &s.multiplyAlphaOffset,
            [&] {
                auto v = words({ 0.5f });
                auto o = ints({ 0, 1 });
                // The block is one float followed by two integers, so the order of joining
                // matters: the factor comes first, then the x and y offset.
                v.insert(v.end(), o.begin(), o.end());
                return v;
            }(),
            W, H,
            [](int x, int y) {
                // With offset (0, 1) the top row shows row 1 and the bottom row reads y = 2,
                // outside the image, so it is expected to be empty.
                const Rgba c = texel(x, y + 1);
                return Rgba { c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f };
            },
            2e-3f },
        { "premultiply", &s.premultiply, {}, W, H,
            [](int x, int y) {
                const Rgba c = texel(x, y);
                return Rgba { c.r * c.a, c.g * c.a, c.b * c.a, c.a };
            },
            2e-3f },
        { "unpremultiply", &s.unpremultiply, {}, W, H,
            [](int x, int y) {
                const Rgba c = texel(x, y);
                // Zero alpha cannot be divided by. Texel (0, 1) has alpha 0 with colour left in
                // it, and that colour must vanish.
                return c.a > 0 ? Rgba { c.r / c.a, c.g / c.a, c.b / c.a, c.a } : Rgba {};
            },
            3e-3f },
        { "opaqueCopy", &s.opaqueCopy, {}, W, H,
            [](int x, int y) {
                Rgba c = texel(x, y);
                c.a = 1;
                return c;
            },
            2e-3f },
        { "clampToAlpha", &s.clampToAlpha, {}, W, H,
            [](int x, int y) {
                const Rgba c = texel(x, y);
                auto k = [&](float v) { return std::clamp(v, 0.f, c.a); };
                return Rgba { k(c.r), k(c.g), k(c.b), c.a };
            },
            2e-3f },
        { "saturateCopy", &s.saturateCopy, {}, W, H,
            [](int x, int y) { return map(texel(x, y), [](float v) { return std::clamp(v, 0.f, 1.f); }); }, 2e-3f },
        { "boxAverageHorizontal", &s.boxAverageHorizontal, ints({ 2, 0 }), 2, H,
            [](int x, int y) {
                // Target x covers source texels 2x and 2x + 1: at x = 1 in the top row, alphas
                // 0.75 and 1 average to 0.875.
                const Rgba a = texel(2 * x, y), b = texel(2 * x + 1, y);
                return Rgba { (a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, (a.a + b.a) / 2 };
            },
            2e-3f },
        { "boxAverageVertical", &s.boxAverageVertical, ints({ 2, 1 }), W, 1,
            [](int x, int) {
                // Rows 1 and 2, the second clamped back to row 1.
                const Rgba a = texel(x, 1);
                return a;
            },
            2e-3f },
        { "lumaThreshold", &s.lumaThreshold, words({ 0.1f, 2, 0.5f }), W, H,
            [&](int x, int y) {
                const Rgba c = texel(x, y);
                // Threshold 0.1, gain 2, colour cap 0.5. Texel (3, 1) has luma 0.7705, so k =
                // 0.6705 × 2 = 1.341: red and green are capped at 0.5, blue becomes 0.335 and
                // alpha stops at 1.
                const float k = std::max(luma(c) - 0.1f, 0.f) * 2;
                return Rgba { std::min(c.r * k, 0.5f), std::min(c.g * k, 0.5f), std::min(c.b * k, 0.5f),
                    std::min(k, 1.f) };
            },
            3e-3f },
        { "exponentialCurve", &s.exponentialCurve, words({ 0.5f }), W, H,
            [](int x, int y) {
                // The input is clamped before the curve: 1.5 counts as 1 and gives e^1.5, about
                // 4.48, while 0 would give e, about 2.72. The target therefore has to hold values
                // above 1.
                return map(texel(x, y), [](float v) { return std::exp(std::clamp(v, 0.f, 1.f) * 0.5f + 1); });
            },
            1e-2f },
        { "logarithmicCurve", &s.logarithmicCurve, words({ 0.5f }), W, H,
            [](int x, int y) { return map(texel(x, y), [](float v) { return (std::log(v) - 1) * 0.5f; }); }, 4e-3f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sixteen bytes are four words, the longest list in the table; a case with more needs a
        // larger buffer, or the memcpy below runs past its end.
        ConstantBuffer constants(16);
        // Cleared first, so that words a shorter list does not fill are zero.
        std::memset(constants.data.data(), 0, 16);
        if (!c.constants.empty())
            std::memcpy(constants.data.data(), c.constants.data(), c.constants.size() * 4);
        constants.upload(0);
        auto target = image(c.width, c.height, {});
        c.shader->drawTextures(target, { source }, &constants);
        EXPECT_TRUE(TestSupport::imageMatches(
            std::string("image_") + c.name, target, [&](uint32_t x, uint32_t y) { return c.expected(int(x), int(y)); },
            c.tolerance));
    }
}

// The conversion shaders with an 80-byte block: four rows and an offset.
TEST_F(ImageShaderTest, YuvConversionsApplyRowsAndOffset)
{
    // One block serves both shaders, which differ in when the offset is applied: yuvToRgb adds it
    // before the rows, rgbToYuv after them. For the colour below, red comes out as 0.4375 + 1.402
    // × 0.25 = 0.788 the first way and 1.5515 - 0.0625 = 1.489 the second, so a swapped order
    // fails.
    const float rows[4][4] = { { 1, 0, 1.402f, 0 }, { 1, -0.344f, -0.714f, 0 }, { 1, 1.772f, 0, 0 }, { 0, 0, 0, 1 } };
    const float offset[4] = { -0.0625f, -0.5f, -0.5f, 0 };
    ConstantBuffer block(80);
    std::memcpy(block.data.data(), rows, 64);
    std::memcpy(block.data.data() + 64, offset, 16);
    block.upload(0);
    const Rgba yuv { 0.5f, 0.25f, 0.75f, 1 };
    auto source = TestSupport::makeImage(2, 2, std::vector<Rgba>(4, yuv));
    auto dot = [](const float row[4], Rgba v) { return row[0] * v.r + row[1] * v.g + row[2] * v.b + row[3] * v.a; };

    auto target = image(2, 2, {});
    set().yuvToRgb.drawTextures(target, { source }, &block);
    // The offset's fourth value takes part too; it is 0 here, so the last component stays 1 and
    // the fourth row passes it on as alpha.
    const Rgba v { yuv.r + offset[0], yuv.g + offset[1], yuv.b + offset[2], 1 + offset[3] };
    EXPECT_TRUE(TestSupport::imageMatches("yuv_to_rgb", target,
        TestSupport::uniform({ dot(rows[0], v), dot(rows[1], v), dot(rows[2], v), dot(rows[3], v) }), 3e-3f));

    // A fresh target, so nothing of the first draw can pass for the result of the second.
    target = image(2, 2, {});
    set().rgbToYuv.drawTextures(target, { source }, &block);
    EXPECT_TRUE(TestSupport::imageMatches("rgb_to_yuv", target,
        TestSupport::uniform({ dot(rows[0], yuv) + offset[0], dot(rows[1], yuv) + offset[1],
            dot(rows[2], yuv) + offset[2], dot(rows[3], yuv) + offset[3] }),
        3e-3f));
}

} // namespace

namespace {

// Texture-coordinate shaders: the sampled copy and the luma key of image wipes.
TEST_F(ImageShaderTest, SampledShadersFollowTheTextureCoordinate)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            pixels.push_back(x == 0 ? Rgba { 0.2f, 0.2f, 0.2f, 1 } : Rgba { 0.8f, 0.8f, 0.8f, 1 });
    auto source = TestSupport::makeImage(2, 2, pixels);
    // Stays bound for the draws below. Point sampling is what makes pixels[x / 2] right: linear
    // filtering would blend the columns, giving 0.35 instead of 0.2 at x = 1.
    service().bindPixelSampler0(samplerList().get(6)); // point, clamp

    auto copy = image(4, 2, {});
    set().sampledCopy.drawTextures(copy, { source }, nullptr);
    EXPECT_TRUE(TestSupport::imageMatches(
        "sampled_copy", copy, [&](uint32_t x, uint32_t) { return pixels[x / 2]; }, 2e-3f));

    // limitMin 0.1, limitMax 0.9, scale 1: alpha = smoothstep of the darkness.
    ConstantBuffer constants(16);
    const float key[4] = { 0.1f, 0.9f, 1, 1 };
    std::memcpy(constants.data.data(), key, 16);
    constants.upload(0);
    auto expected = [&](uint32_t x, uint32_t) {
        const float luma = pixels[x / 2].r; // grey: every weight sums to 1
        // The 0.8 is limitMax - limitMin. The dark columns, luma 0.2, give k = 0.875 and alpha
        // 0.957; the light ones, luma 0.8, give k = 0.125 and alpha 0.043.
        const float k = std::clamp(((1 - luma) - 0.1f) / 0.8f, 0.f, 1.f);
        return Rgba { 0, 0, 0, k * k * (3 - 2 * k) };
    };
    auto colourKey = image(4, 2, {});
    set().lumaKey.drawTextures(colourKey, { source }, &constants);
    EXPECT_TRUE(TestSupport::imageMatches("luma_key", colourKey, expected, 3e-3f));
    // The same into a mask in the mask format.
    auto mask = Platform::Gpu::Texture::create({ 4, 2, Platform::Gpu::Format::A8, true, true });
    set().lumaKey.drawTextures(mask, { source }, &constants);
    // The expected colour is zero, so the same function fits a texture that stores only alpha.
    // Rounding to 8 bits can shift a value by up to about 0.002, which the tolerance has to cover.
    EXPECT_TRUE(TestSupport::imageMatches("luma_key_mask", mask, expected, 4e-3f));
}

} // namespace
