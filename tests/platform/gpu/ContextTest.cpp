// Drawing, compute, formats and states of the GPU layer, checked pixel by pixel.
#include "platform/gpu/GpuFixture.h"

#include "platform/gpu/BlendState.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/Sampler.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace Platform::Gpu;
using TestSupport::Rgba;

namespace {

// Runs small HLSL shaders into tiny targets and compares the resulting pixels with values worked
// out on the CPU. A drawing test compiles its shader, sets slots and blend state on
// Context::current(), draws, and then compares through imageMatches or a raw read. That state
// outlives a draw, so a test sets what its shader depends on before drawing, blending included.
// The readback tests mostly skip the shader: they upload or clear to known values and check the
// bytes and the padding that come back.
class GpuContextTest : public GpuTest::GpuFixture {
protected:
    // A target of the size and format drawn whole by a pixel shader that returns colour
    // (an HLSL float4), without blending.
    std::shared_ptr<Texture> drawnIn(const std::string& colour, uint32_t width, uint32_t height, Format format)
    {
        // The colour is pasted into the source as an HLSL expression, so it must be valid HLSL,
        // and a different string means a different shader to compile.
        auto ps
            = compile("float4 main(float4 p : SV_Position) : SV_Target { return " + colour + "; }", ShaderStage::Pixel);
        auto out = target(width, height, format);
        Context::current().setBlendState(nullptr);
        drawFullScreen(out, ps);
        return out;
    }
};

TEST_F(GpuContextTest, ConstantBufferColourFillsTheTarget)
{
    // The shader takes its colour from b0 alone, so the fill is right only if slot 0 of the
    // context reaches register b0 with the four floats in order.
    auto ps = compile(R"(
cbuffer Constants : register(b0) { float4 color; };
float4 main(float4 pos : SV_Position) : SV_Target { return color; })",
        ShaderStage::Pixel);
    const float colour[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
    auto constants = Buffer::create(BufferKind::Uniform, sizeof colour, colour);
    auto out = target(8, 4);
    Context::current().setConstantBuffer(0, constants);
    Context::current().setBlendState(nullptr);
    drawFullScreen(out, ps);
    EXPECT_TRUE(TestSupport::imageMatches("cbuffer_fill", out, TestSupport::uniform({ 0.25f, 0.5f, 0.75f, 1 }), 1e-3f));
}

// Constants given by value live in the context's own ring: each draw reads the bytes it
// was given, also once later draws have set others and the ring has started again at its
// beginning, and a block longer than the bytes given reads zeros for the rest.
TEST_F(GpuContextTest, ConstantsByValueBelongToTheirDraw)
{
    auto ps = compile(R"(
cbuffer Constants : register(b0) { float4 color; float4 extra; };
float4 main(float4 pos : SV_Position) : SV_Target { return color + extra; })",
        ShaderStage::Pixel);
    auto& context = Context::current();
    context.setBlendState(nullptr);
    // The shader adds the two halves of the block, so this one gives 0.5 + 0.25 = 0.75 in each
    // channel. A draw that lost the second half would show 0.5 instead.
    const float full[8] = { 0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.25f, 0.25f };
    auto first = target(4, 2);
    context.setConstants(0, full, sizeof full);
    // This target is compared only after the thousands of draws below. Were its part of the ring
    // written over while the draw still needed it, the pixels would no longer be 0.75.
    drawFullScreen(first, ps);
    // Enough draws for the ring to start again at its beginning more than once.
    auto scratch = target(1, 1);
    // Red cycles through 0, 0.25, 0.5 and 0.75, so neighbouring draws never share a value. The
    // last round is i = 8999, and 8999 % 4 = 3, which is why the scratch target is expected to end
    // at 0.75.
    for (int i = 0; i < 9000; ++i) {
        const float value[8] = { float(i % 4) / 4, 0, 0, 1, 0, 0, 0, 0 };
        context.setConstants(0, value, sizeof value);
        drawFullScreen(scratch, ps);
    }
    // Only 16 of the block's 32 bytes are given. With zeros for extra the sum is this colour
    // unchanged; leftover bytes there, such as the first block's 0.25, would shift it.
    const float shortBlock[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
    auto second = target(4, 2);
    context.setConstants(0, shortBlock, sizeof shortBlock);
    drawFullScreen(second, ps);
    EXPECT_TRUE(TestSupport::imageMatches(
        "constants_first", first, TestSupport::uniform({ 0.75f, 0.75f, 0.75f, 0.75f }), 1e-3f));
    EXPECT_TRUE(TestSupport::imageMatches("constants_last", scratch, TestSupport::uniform({ 0.75f, 0, 0, 1 }), 1e-3f));
    EXPECT_TRUE(
        TestSupport::imageMatches("constants_short", second, TestSupport::uniform({ 0.25f, 0.5f, 0.75f, 1 }), 1e-3f));
    // A buffer set on the slot afterwards replaces the ring's part.
    context.setConstantBuffer(0, Buffer::create(BufferKind::Uniform, sizeof full, full));
    // The expected 0.75 differs from the short block's colour in red, green and alpha, so a slot
    // still reading the ring would fail here.
    auto third = target(4, 2);
    drawFullScreen(third, ps);
    EXPECT_TRUE(TestSupport::imageMatches(
        "constants_buffer", third, TestSupport::uniform({ 0.75f, 0.75f, 0.75f, 0.75f }), 1e-3f));
}

TEST_F(GpuContextTest, PixelPositionsStartAtTheTopLeft)
{
    // Position and uv are written side by side because they come by different routes: SV_Position
    // from the rasteriser, uv from the vertex shader. Both must count down from the top. In a
    // flipped image the first row would hold 7.5 / 8 = 0.9375 instead of 0.5 / 8 = 0.0625.
    auto ps = compile(R"(
float4 main(float4 pos : SV_Position, float2 uv : TEXCOORD0) : SV_Target {
    return float4(pos.x / 16, pos.y / 8, uv.x, uv.y);
})",
        ShaderStage::Pixel);
    // Width and height differ so that swapped axes cannot pass.
    auto out = target(16, 8);
    Context::current().setBlendState(nullptr);
    drawFullScreen(out, ps);
    EXPECT_TRUE(TestSupport::imageMatches(
        "positions", out,
        [](uint32_t x, uint32_t y) {
            return Rgba { (x + 0.5f) / 16, (y + 0.5f) / 8, (x + 0.5f) / 16, (y + 0.5f) / 8 };
        },
        2e-3f));
}

// Two texels (red, green) sampled with point filtering across u = -1 ... 3.
TEST_F(GpuContextTest, SamplerAddressModes)
{
    // Eight pixels step u by 0.5, the width of one texel, from -0.75 to 2.75. Each sample
    // therefore falls on a texel centre, and point filtering has no ties to round.
    auto ps = compile(R"(
Texture2D source : register(t0);
SamplerState smp : register(s0);
float4 main(float4 pos : SV_Position) : SV_Target {
    float u = -1 + pos.x * 0.5;
    return source.Sample(smp, float2(u, 0.5));
})",
        ShaderStage::Pixel);
    const uint8_t texels[8] = { 255, 0, 0, 255, 0, 255, 0, 255 };
    auto source = Texture::create({ 2, 1, Format::RGBA8, false, false }, texels);
    const Rgba red { 1, 0, 0, 1 }, green { 0, 1, 0, 1 };
    struct Case {
        const char* name;
        AddressMode mode;
    } cases[] = { { "wrap", AddressMode::Wrap }, { "mirror", AddressMode::Mirror }, { "clamp", AddressMode::Clamp },
        { "border", AddressMode::Border } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SamplerDesc desc;
        desc.filter = Filter::Point;
        desc.addressU = desc.addressV = desc.addressW = c.mode;
        // The border colour is set for every mode, so the wrap, mirror and clamp cases also show
        // that it does not leak into them.
        const float border[4] = { 0.2f, 0.4f, 0.6f, 0.8f };
        std::copy(border, border + 4, desc.borderColor);
        auto& context = Context::current();
        context.setTexture(0, source);
        context.setSampler(0, Sampler::create(desc));
        context.setBlendState(nullptr);
        auto out = target(8, 1);
        drawFullScreen(out, ps);
        EXPECT_TRUE(TestSupport::imageMatches(
            std::string("address_") + c.name, out,
            [&](uint32_t x, uint32_t) {
                // Repeats the shader's arithmetic with the pixel centre. Pixel 0 gives u = -0.75
                // and i = -2, pixel 7 gives u = 2.75 and i = 5; only pixels 2 and 3 land inside
                // the texture.
                const float u = -1 + (x + 0.5f) * 0.5f;
                const int i = static_cast<int>(std::floor(u * 2)); // texel index before addressing
                int t = i;
                switch (c.mode) {
                case AddressMode::Wrap:
                    // C++ keeps the sign of the dividend in %, so 2 is added before the second %.
                    // For i = -1 the first gives -1 and the result is 1, green.
                    t = ((i % 2) + 2) % 2;
                    break;
                case AddressMode::Mirror: {
                    // Mirroring two texels repeats every four: red, green, green, red. For i = 2
                    // the period is 2 and t = 3 - 2 = 1; for i = -1 it is 3 and t = 0.
                    const int period = ((i % 4) + 4) % 4;
                    t = period < 2 ? period : 3 - period;
                    break;
                }
                case AddressMode::Clamp:
                    t = std::clamp(i, 0, 1);
                    break;
                case AddressMode::Border:
                    // Indices 0 and 1 leave the switch with t = i and take the texel's own colour.
                    if (i < 0 || i > 1)
                        return Rgba { 0.2f, 0.4f, 0.6f, 0.8f };
                    break;
                }
                return t == 0 ? red : green;
            },
            1e-3f));
    }
}

TEST_F(GpuContextTest, ComputeDispatchWritesStorageImage)
{
    auto cs = compile(R"(
RWTexture2D<float4> dst : register(u0);
[numthreads(4, 4, 1)]
void main(uint3 id : SV_DispatchThreadID) { dst[id.xy] = float4(id.x / 8.0, id.y / 8.0, 0.25, 1); })",
        ShaderStage::Compute);
    auto image = Texture::create({ 8, 8, Format::RGBA16F, true, true });
    auto& context = Context::current();
    context.setComputeShader(cs);
    context.setStorageImage(0, image);
    // Two by two groups of 4 x 4 threads cover the 8 x 8 image exactly, one thread for each pixel.
    // A missing group would leave a quarter of it unwritten.
    context.dispatch(2, 2, 1);
    EXPECT_TRUE(TestSupport::imageMatches(
        "compute", image,
        [](uint32_t x, uint32_t y) {
            // Thread ids are whole numbers, so there is no half-pixel offset as in a pixel shader:
            // the last column holds 7 / 8 = 0.875.
            return Rgba { x / 8.0f, y / 8.0f, 0.25f, 1 };
        },
        1e-3f));
}

TEST_F(GpuContextTest, ConstantBlendFactorMixesSourceAndTarget)
{
    auto ps
        = compile("float4 main(float4 p : SV_Position) : SV_Target { return float4(1, 1, 1, 1); }", ShaderStage::Pixel);
    auto out = target(4, 4);
    const float black[4] = { 0, 0, 0, 1 };
    auto& context = Context::current();
    // The clear must come before the draw, since blending reads what the target already holds.
    context.clear(out, black);
    BlendDesc desc;
    desc.enable = true;
    // White over opaque black gives 1 * 0.25 + 0 * 0.75 = 0.25 in colour and 1 * 0.25 + 1 * 0.75 =
    // 1 in alpha, so the alpha shows that the target's share is added too.
    desc.srcColor = desc.srcAlpha = BlendFactor::Constant;
    desc.destColor = desc.destAlpha = BlendFactor::InvConstant;
    auto blend = BlendState::create(desc);
    const float factor[4] = { 0.25f, 0.25f, 0.25f, 0.25f };
    context.setBlendState(blend.get(), factor);
    drawFullScreen(out, ps);
    EXPECT_TRUE(
        TestSupport::imageMatches("blend_factor", out, TestSupport::uniform({ 0.25f, 0.25f, 0.25f, 1 }), 1e-3f));
}

// One row of two pixels: data holds their bytes as a client would upload them, expected what the
// shader reads at x = 0 and x = 1.
struct FormatCase {
    const char* name;
    Format format;
    std::vector<uint8_t> data;
    Rgba expected[2];
};

// Uploaded in the client layout, each format reads in the shader as the DXGI format would.
TEST_F(GpuContextTest, FormatsReadAsTheirEmulatedMeaning)
{
    // Load fetches by whole texel without a sampler, so no filtering can blend the two pixels. The
    // cast truncates the pixel centre 0.5 to texel 0.
    auto ps = compile(R"(
Texture2D source : register(t0);
float4 main(float4 pos : SV_Position) : SV_Target { return source.Load(int3(pos.xy, 0)); })",
        ShaderStage::Pixel);
    // Bytes are multiples of 1 / 255, so 51 reads as 0.2. A8 gives black with alpha, and BGRX8
    // reads alpha as 1 whatever its fourth byte holds (0 and 7 here). YUY2 is not converted to
    // RGB: U arrives in red, each pixel's own Y in green and V in blue.
    const FormatCase cases[] = {
        { "a8", Format::A8, { 51, 255 }, { { 0, 0, 0, 0.2f }, { 0, 0, 0, 1 } } },
        { "bgra8", Format::BGRA8, { 255, 0, 0, 128, 0, 0, 255, 255 }, { { 0, 0, 1, 128 / 255.0f }, { 1, 0, 0, 1 } } },
        { "bgrx8", Format::BGRX8, { 255, 0, 0, 0, 0, 255, 0, 7 }, { { 0, 0, 1, 1 }, { 0, 1, 0, 1 } } },
        // Y0 U Y1 V: two pixels sharing U and V.
        { "yuy2", Format::YUY2, { 51, 102, 153, 204 }, { { 0.4f, 0.2f, 0.8f, 1 }, { 0.4f, 0.6f, 0.8f, 1 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Texture::create({ 2, 1, c.format, false, false }, c.data.data());
        Context::current().setTexture(0, source);
        Context::current().setBlendState(nullptr);
        auto out = target(2, 1);
        drawFullScreen(out, ps);
        EXPECT_TRUE(TestSupport::imageMatches(
            std::string("format_") + c.name, out, [&](uint32_t x, uint32_t) { return c.expected[x]; }, 2e-3f));
    }
}

TEST_F(GpuContextTest, SignedNormalisedTargetKeepsNegativeValues)
{
    auto out = drawnIn("float4(-1, -0.5, 0.5, 1)", 2, 2, Format::RGBA16Snorm);
    int16_t raw[16];
    Context::current().read(out, raw);
    // The 16-bit scale is 32767, so -1 is stored as -32767 and not -32768. Half of it is 16383.5,
    // which may round either way, hence the tolerance of 1 on the middle channels.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(raw[i * 4], -32767);
        EXPECT_NEAR(raw[i * 4 + 1], -16384, 1);
        EXPECT_NEAR(raw[i * 4 + 2], 16384, 1);
        EXPECT_EQ(raw[i * 4 + 3], 32767);
    }
}

TEST_F(GpuContextTest, ReadbackThroughRgba8ConvertsOnTheGpu)
{
    const float colour[4] = { 0.2f, 0.4f, 0.6f, 1.0f };
    auto out = target(3, 2);
    Context::current().clear(out, colour);
    std::vector<uint8_t> rgba(3 * 2 * 4);
    Context::current().readRgba8(out, rgba.data());
    // The six pixels are packed without padding, four bytes each in R, G, B, A order: 0.2 * 255 =
    // 51, 0.4 * 255 = 102 and 0.6 * 255 = 153.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(rgba[i * 4], 51, 1);
        EXPECT_NEAR(rgba[i * 4 + 1], 102, 1);
        EXPECT_NEAR(rgba[i * 4 + 2], 153, 1);
        EXPECT_EQ(rgba[i * 4 + 3], 255);
    }
}

// A band of rows reads exactly those rows of the whole read; rows outside the texture and
// formats the driver would convert are refused before anything is written.
TEST_F(GpuContextTest, ReadRowsReturnsABandOfTheWholeRead)
{
    constexpr uint32_t width = 3, height = 5;
    std::vector<uint16_t> uploaded(size_t { width } * height * 4);
    for (size_t i = 0; i < uploaded.size(); ++i)
        uploaded[i] = uint16_t(0x3000 + i * 7); // halves of different values
    auto texture = Texture::create({ width, height, Format::RGBA16F, false, false }, uploaded.data());
    const size_t rowValues = size_t { width } * 4;
    // The whole texture, a band from the middle and the last row alone. For rows 1 to 3 the
    // expected values are 12 up to 48 of the upload, at 12 values a row.
    for (const auto& [first, rows] : std::vector<std::pair<uint32_t, uint32_t>> { { 0, 5 }, { 1, 3 }, { 4, 1 } }) {
        std::vector<uint16_t> band(rowValues * rows);
        Context::current().readRows(texture, first, rows, band.data());
        EXPECT_EQ(band,
            std::vector<uint16_t>(uploaded.begin() + first * rowValues, uploaded.begin() + (first + rows) * rowValues))
            << "rows " << first << " + " << rows;
    }
    std::vector<uint16_t> untouched(rowValues * 2, 0xa5a5);
    // The texture has five rows: 4 + 2 runs past the end, 6 starts beyond it, and an empty band is
    // refused as well.
    for (const auto& [first, rows] : std::vector<std::pair<uint32_t, uint32_t>> { { 4, 2 }, { 6, 1 }, { 0, 0 } })
        EXPECT_THROW(Context::current().readRows(texture, first, rows, untouched.data()), GpuError)
            << "rows " << first << " + " << rows;
    EXPECT_THROW(Context::current().readRows(
                     Texture::create({ width, height, Format::BGRA8, false, false }, nullptr), 0, 1, untouched.data()),
        GpuError);
    EXPECT_EQ(untouched, std::vector<uint16_t>(rowValues * 2, 0xa5a5));
}

// Reads return the client layout byte for byte, in odd widths and into padded rows whose
// padding stays untouched; 8-bit B, G, R, A rows come back in that order.
TEST_F(GpuContextTest, ReadReturnsTheClientLayoutIntoPaddedRows)
{
    struct ReadCase {
        const char* name;
        Format format;
        uint32_t width;
        size_t rowPitch;
    };
    // A row pitch of 0 asks for tightly packed rows. The others leave a gap after the pixels: 32 -
    // 12 = 20 bytes, 32 - 20 = 12 and 16 - 12 = 4.
    const ReadCase cases[] = {
        { "bgra8 tight", Format::BGRA8, 3, 0 },
        { "bgra8 padded", Format::BGRA8, 3, 32 },
        { "bgrx8 padded", Format::BGRX8, 5, 32 },
        { "rgba8 padded", Format::RGBA8, 3, 16 },
    };
    constexpr uint32_t height = 2;
    constexpr uint8_t padding = 0xa5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t tight = size_t(c.width) * 4;
        std::vector<uint8_t> uploaded(tight * height);
        for (size_t i = 0; i < uploaded.size(); ++i)
            uploaded[i] = uint8_t(i * 37 + 11); // every byte of a pixel differs
        auto texture = Texture::create({ c.width, height, c.format, false, false }, uploaded.data());
        // The test needs the real distance between rows for its own indexing, while read is still
        // given the 0.
        const size_t pitch = c.rowPitch == 0 ? tight : c.rowPitch;
        std::vector<uint8_t> rows(pitch * height, padding);
        Context::current().read(texture, rows.data(), c.rowPitch);
        for (uint32_t y = 0; y < height; ++y) {
            // For BGRX8 this compares the unused fourth byte too, so it must come back as
            // uploaded.
            EXPECT_EQ(std::vector<uint8_t>(rows.begin() + y * pitch, rows.begin() + y * pitch + tight),
                std::vector<uint8_t>(uploaded.begin() + y * tight, uploaded.begin() + (y + 1) * tight))
                << "row " << y;
            for (size_t x = tight; x < pitch; ++x)
                EXPECT_EQ(rows[y * pitch + x], padding) << "row " << y << " byte " << x;
        }
    }

    // A drawn 8-bit B, G, R, A target reads as blue, green, red, alpha bytes.
    auto out = drawnIn("float4(0.2, 0.4, 0.6, 1)", 3, 1, Format::BGRA8);
    uint8_t drawn[12];
    Context::current().read(out, drawn);
    for (int x = 0; x < 3; ++x) {
        // Blue comes first in memory, so the shader's 0.6 is byte 0 (153) and its red 0.2 is byte
        // 2 (51).
        EXPECT_NEAR(drawn[x * 4], 153, 1);
        EXPECT_NEAR(drawn[x * 4 + 1], 102, 1);
        EXPECT_NEAR(drawn[x * 4 + 2], 51, 1);
        EXPECT_EQ(drawn[x * 4 + 3], 255);
    }
}

} // namespace

namespace {

// A mask keeps the alpha that the shader writes, also when blended over itself.
TEST_F(GpuContextTest, MaskTargetKeepsTheShadersAlpha)
{
    auto ps = compile(
        "float4 main(float4 p : SV_Position) : SV_Target { return float4(0.2, 0.4, 0.6, 0.5); }", ShaderStage::Pixel);
    // The mask stores alpha only; the shader's colour is dropped and reads back as zeros.
    auto mask = target(4, 4, Format::A8);
    auto& context = Context::current();
    context.setBlendState(nullptr);
    drawFullScreen(mask, ps);
    EXPECT_TRUE(TestSupport::imageMatches("mask_write", mask, TestSupport::uniform({ 0, 0, 0, 0.5f }), 3e-3f));

    BlendDesc over;
    over.enable = true;
    // Premultiplied "over": the new alpha is 0.5 + 0.5 * (1 - 0.5) = 0.75. The tolerance leaves
    // room for 8-bit rounding in both draws, as 0.5 may be stored as 128 / 255 and the result as
    // 192 / 255, about 0.0029 too high.
    over.srcColor = over.srcAlpha = BlendFactor::One;
    over.destColor = over.destAlpha = BlendFactor::InvSrcAlpha;
    auto blend = BlendState::create(over);
    context.setBlendState(blend.get());
    drawFullScreen(mask, ps);
    EXPECT_TRUE(TestSupport::imageMatches("mask_over", mask, TestSupport::uniform({ 0, 0, 0, 0.75f }), 3e-3f));

    // The same shader still writes colour into a colour target afterwards.
    auto colour = target(2, 2);
    // Blending has to be switched off again, or the draw would mix with whatever the new target
    // holds.
    context.setBlendState(nullptr);
    drawFullScreen(colour, ps);
    EXPECT_TRUE(
        TestSupport::imageMatches("after_mask", colour, TestSupport::uniform({ 0.2f, 0.4f, 0.6f, 0.5f }), 2e-3f));
}

} // namespace
