// The specialised object programs: which draws sample once per pixel, and that for such
// draws each program gives exactly the pixels of the general object program, and that the
// compute form of a flat quad gives the rasteriser's pixels.
#include "media/MediaGpuFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "media/ComputePass.h"
#include "media/DrawPass.h"
#include "media/FlatQuadPass.h"
#include "media/ObjectPrograms.h"
#include "media/VertexListTypes.h"
#include "support/GpuPixels.h"

namespace {

using Corners = std::array<std::array<float, 4>, 3>;

// Row-vector matrix (p · M) of a flat quad scaled, turned clockwise by degrees and moved
// by (dx, dy) pixels from the centre of a width × height target, without perspective.
std::array<float, 16> placement(float scale, float degrees, float dx, float dy, float width, float height)
{
    const float c = std::cos(degrees * 3.14159265f / 180) * scale;
    const float s = std::sin(degrees * 3.14159265f / 180) * scale;
    return { c * 2 / width, -s * 2 / height, 0, 0, -s * 2 / width, -c * 2 / height, 0, 0, 0, 0, 0, 0, dx * 2 / width,
        -dy * 2 / height, 0.5f, 1 };
}

Corners cornersOf(const std::array<float, 16>& m, float w, float h)
{
    const auto at = [&](float x, float y) {
        return std::array<float, 4> { x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13],
            x * m[2] + y * m[6] + m[14], x * m[3] + y * m[7] + m[15] };
    };
    return { at(-w / 2, -h / 2), at(w / 2, -h / 2), at(-w / 2, h / 2) };
}

TEST(ObjectProgramsChoice, OneSampleOnlyWhereNoTexelStepSpansMoreThanAPixel)
{
    struct Case {
        const char* name;
        float scale, degrees;
        bool once;
    };
    const Case cases[] = {
        { "1:1", 1, 0, true },
        { "magnified", 2, 0, true },
        { "turned at 1:1", 1, 30, true },
        { "turned and magnified", 1.5f, 45, true },
        { "minified within the program's own one-sample limit", 0.97f, 0, true },
        { "minified past it", 0.9f, 0, false },
        { "halved", 0.5f, 0, false },
        { "turned and minified", 0.8f, 30, false },
    };
    for (const Case& c : cases) {
        const auto m = placement(c.scale, c.degrees, 10, -5, 1920, 1080);
        EXPECT_EQ(Media::ObjectPrograms::samplesOnce(cornersOf(m, 300, 200), 300, 200, 1920, 1080), c.once) << c.name;
    }
    // Squeezed along one axis only: the other axis decides as well.
    Corners squeezed = cornersOf(placement(1, 0, 0, 0, 64, 64), 32, 32);
    squeezed[1][0] *= 0.5f;
    EXPECT_FALSE(Media::ObjectPrograms::samplesOnce(squeezed, 32, 32, 64, 64));
    // Perspective: w changes over the quad.
    Corners leaning = cornersOf(placement(1, 0, 0, 0, 64, 64), 32, 32);
    leaning[1][3] = 1.25f;
    EXPECT_FALSE(Media::ObjectPrograms::samplesOnce(leaning, 32, 32, 64, 64));
    // Degenerate quads and images.
    Corners flat = cornersOf(placement(1, 0, 0, 0, 64, 64), 32, 32);
    flat[2] = flat[0];
    EXPECT_FALSE(Media::ObjectPrograms::samplesOnce(flat, 32, 32, 64, 64));
    EXPECT_FALSE(Media::ObjectPrograms::samplesOnce(cornersOf(placement(1, 0, 0, 0, 64, 64), 0, 0), 0, 0, 64, 64));
}

TEST(FlatQuadCover, OnlyAQuadOverEveryPixelCentreOfTheFrameCoversIt)
{
    const auto corners = [](const std::array<float, 16>& m, float w, float h) {
        const auto at = [&](float x, float y) {
            return std::array<float, 4> { x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13],
                x * m[2] + y * m[6] + m[14], x * m[3] + y * m[7] + m[15] };
        };
        return Media::FlatQuadPass::Corners { at(-w / 2, -h / 2), at(w / 2, -h / 2), at(w / 2, h / 2),
            at(-w / 2, h / 2) };
    };
    struct Case {
        const char* name;
        float scale, degrees, dx, w, h;
        bool covers;
    };
    const Case cases[] = {
        { "the frame's own size", 1, 0, 0, 64, 48, true },
        { "a pixel short of the right edge", 1, 0, -1, 64, 48, false },
        { "half a pixel off, edges through the outer pixel centres", 1, 0, 0.5f, 64, 48, false },
        { "half the size at 200 %", 2, 0, 0, 32, 24, true },
        { "larger, turned 30 degrees", 1, 30, 0, 120, 100, true },
        { "the frame's size turned 30 degrees", 1, 30, 0, 64, 48, false },
        { "turned 90 degrees", 1, 90, 0, 48, 64, true },
        { "inside the frame", 1, 0, 0, 20, 20, false },
    };
    for (const Case& c : cases) {
        const auto m = placement(c.scale, c.degrees, c.dx, 0, 64, 48);
        EXPECT_EQ(Media::FlatQuadPass::coversEveryPixel(corners(m, c.w, c.h), 64, 48), c.covers) << c.name;
    }
    // Mirrored: the corners run the other way round.
    auto mirrored = corners(placement(2, 0, 0, 0, 64, 48), 40, 30);
    std::swap(mirrored[0], mirrored[1]);
    std::swap(mirrored[2], mirrored[3]);
    EXPECT_TRUE(Media::FlatQuadPass::coversEveryPixel(mirrored, 64, 48));
    // Perspective, a quad in part behind the near plane, and an empty frame never do.
    auto leaning = corners(placement(2, 0, 0, 0, 64, 48), 64, 48);
    leaning[1][3] = 1.25f;
    EXPECT_FALSE(Media::FlatQuadPass::coversEveryPixel(leaning, 64, 48));
    auto clipped = corners(placement(2, 0, 0, 0, 64, 48), 64, 48);
    clipped[2][2] = -0.25f;
    EXPECT_FALSE(Media::FlatQuadPass::coversEveryPixel(clipped, 64, 48));
    EXPECT_FALSE(Media::FlatQuadPass::coversEveryPixel(corners(placement(2, 0, 0, 0, 64, 48), 64, 48), 0, 0));
}

class ObjectProgramsTest : public MediaTest::MediaGpuFixture {
protected:
    // The frame quad of picture drawn over frame in the blend mode with the given program
    // (null: the general one), the matrix and alpha; with a fixed blend, its program and
    // blend state mix it with the frame, which the program does not read.
    std::vector<TestSupport::Rgba> draw(Media::PixelShader* program, int blend, const std::array<float, 16>& m,
        const std::shared_ptr<Platform::Gpu::Texture>& picture, const std::shared_ptr<Platform::Gpu::Texture>& frame,
        std::optional<Media::ObjectPrograms::FixedBlend> fixed = std::nullopt, float alpha = 0.75f,
        bool replace = false, int sampler = 0)
    {
        auto target = image(frame->width(), frame->height(), { 0, 0, 0, 0 });
        service().context().copyTexture(target, frame);
        Media::ConstantBytes constants(160, 0);
        uint8_t* data = constants.data();
        float transposed[16];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                transposed[c * 4 + r] = m[static_cast<size_t>(r * 4 + c)];
        std::memcpy(data, transposed, 64);
        std::memcpy(data + 64, &alpha, 4);
        std::memcpy(data + 68, &blend, 4);
        Media::runDrawPass({
            .target = target,
            .textures = { { 0, picture }, { 1, blend != 0 && !fixed ? frame : nullptr } },
            .constantValues = { { 0, std::move(constants) } },
            .blend = fixed ? fixed->state : blendList().get(replace ? 4 : 0),
            .rasterizer = rasterizerList().get(0),
            .sampler = samplerList().get(sampler),
            .list = &Media::VertexListQuadPosUv::getFrameQuad(
                static_cast<float>(picture->width()), static_cast<float>(picture->height())),
            .pixelShader = fixed ? fixed->program : program,
        });
        return TestSupport::readPixels(target);
    }
};

TEST_F(ObjectProgramsTest, EachProgramGivesTheGeneralProgramsPixels)
{
    constexpr uint32_t w = 20, h = 12, fw = 64, fh = 48;
    std::vector<TestSupport::Rgba> texels;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const float a = (x + y) % 5 == 0 ? 0.0f : 0.25f + 0.05f * static_cast<float>(x % 8);
            texels.push_back({ a * static_cast<float>(x) / w, a * static_cast<float>(y) / h, a * 0.5f, a });
        }
    std::vector<TestSupport::Rgba> below;
    for (uint32_t y = 0; y < fh; ++y)
        for (uint32_t x = 0; x < fw; ++x)
            below.push_back({ static_cast<float>(x) / fw, 0.5f, static_cast<float>(y) / fh, 1 });
    const auto picture = TestSupport::makeImage(w, h, texels);
    const auto frame = TestSupport::makeImage(fw, fh, below);
    struct Placement {
        const char* name;
        float scale, degrees;
    };
    for (const Placement& p : { Placement { "1:1", 1, 0 }, Placement { "magnified and turned", 1.7f, 30 },
             Placement { "slightly minified", 0.97f, 0 } }) {
        const auto m = placement(p.scale, p.degrees, 3, -2, fw, fh);
        ASSERT_TRUE(Media::ObjectPrograms::samplesOnce(cornersOf(m, w, h), w, h, fw, fh)) << p.name;
        for (int blend = 0; blend <= 19; ++blend) {
            SCOPED_TRACE(testing::Message() << p.name << ", blend " << blend);
            const auto general = draw(nullptr, blend, m, picture, frame);
            const auto special = draw(set().objectPrograms.oneSample(blend), blend, m, picture, frame);
            ASSERT_EQ(general.size(), special.size());
            size_t differing = 0;
            for (size_t i = 0; i < general.size(); ++i)
                if (std::memcmp(&general[i], &special[i], sizeof general[i]) != 0)
                    ++differing;
            EXPECT_EQ(differing, 0u);

            // Add, subtract, multiply and screen finished by the blend unit: the same
            // formula in another order, so equal up to the target's rounding.
            const auto fixed = set().objectPrograms.fixedBlend(blend);
            ASSERT_EQ(fixed.has_value(), blend >= 1 && blend <= 4);
            if (!fixed)
                continue;
            const auto unit = draw(nullptr, blend, m, picture, frame, fixed);
            float worst = 0;
            for (size_t i = 0; i < general.size(); ++i)
                for (size_t c = 0; c < 4; ++c)
                    worst = std::max(worst, std::fabs(general[i][c] - unit[i][c]));
            EXPECT_LE(worst, 1.0f / 1024);
        }
    }
}

// The flat quad's compute form against the general program through the rasteriser, on
// a frame that ends part way through the compute form's blocks (64 columns, 16 rows)
// and holds several of them: the same pixels covered, and the same colours up to the
// half-float rounding of the rasteriser's filtered sample at a texture coordinate that
// it interpolates to about, not exactly, the texel centre. Draws the compute form does
// not take stay with the rasteriser.
TEST_F(ObjectProgramsTest, FlatQuadComputeFormGivesTheRasterisersPixels)
{
    // Offsets below are exact in single precision on this frame (multiples of 80/2^k
    // across, 44/2^k down), so a quad meant to lie on whole pixels does.
    constexpr uint32_t fw = 160, fh = 88;
    std::vector<TestSupport::Rgba> below;
    for (uint32_t y = 0; y < fh; ++y)
        for (uint32_t x = 0; x < fw; ++x)
            below.push_back({ 0.45f * static_cast<float>(x) / fw, 0.05f, 0.5f * static_cast<float>(y) / fh, 0.5f });
    const auto frame = TestSupport::makeImage(fw, fh, below);
    below = TestSupport::readPixels(frame); // as stored
    const auto pictureOf = [](uint32_t w, uint32_t h) {
        std::vector<TestSupport::Rgba> texels;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const float a = (x * 7 + y * 3) % 5 == 0 ? 0.3f : 0.5f + 0.06f * static_cast<float>(x % 9);
                texels.push_back({ a * static_cast<float>(x % 11) / 11, a * static_cast<float>(y % 13) / 13,
                    a * ((x + y) % 2 ? 0.9f : 0.1f), a });
            }
        return TestSupport::makeImage(w, h, texels);
    };
    using Mix = Media::FlatQuadPass::Mix;
    struct Case {
        const char* name;
        uint32_t w, h;
        float scale, degrees, dx, dy, alpha;
        bool compute; // whether the compute form takes the draw
        Mix mix = Mix::over;
        int sampler = 0; // entry of the sampler list the rasteriser samples through
        bool mirrored = false;
    };
    const Case cases[] = {
        { "1:1 at whole pixels", 40, 30, 1, 0, 4, -2, 1, true },
        { "odd size on whole pixels, ending mid-block", 19, 37, 1, 0, 2.5f, 5.5f, 1, true },
        { "odd size on whole pixels, several blocks", 131, 81, 1, 0, 2.5f, 1.5f, 1, true },
        { "over the whole frame and beyond", 200, 100, 1, 0, 0, 0, 1, true },
        { "partly off the frame, left and bottom", 40, 30, 1, 0, -70, 33, 1, true },
        { "partly off the frame, right and top", 40, 30, 1, 0, 70, -33, 1, true },
        { "wholly off the frame", 40, 30, 1, 0, 200, 0, 1, true },
        { "alpha 0.5", 40, 30, 1, 0, 4, -2, 0.5f, true },
        { "replacing the frame", 19, 37, 1, 0, 4.5f, -2.5f, 0.75f, true, Mix::replace },
        { "through a clamping sampler", 40, 30, 1, 0, 4, -2, 1, true, Mix::over, 1 },
        { "through a point sampler", 19, 37, 1, 0, 2.5f, 5.5f, 1, true, Mix::over, 5 },
        { "through a white-bordered sampler", 40, 30, 1, 0, -70, 33, 1, true, Mix::over, 7 },
        { "a hair off whole pixels, as rounding leaves it", 40, 30, 1, 0, 4 + 1.0f / 4096, -2 - 1.0f / 2048, 1, true },
        { "off whole pixels by more than a hair", 40, 30, 1, 0, 4 + 1.0f / 256, -2, 1, false },
        { "edges through pixel centres", 40, 30, 1, 0, 3.5f, -2.5f, 1, false },
        { "between pixels", 40, 30, 1, 0, 0.3f, 0.71f, 1, false },
        { "odd size centred: between pixels", 19, 37, 1, 0, 0, 0, 1, false },
        { "magnified 200 %", 19, 37, 2, 0, 1, 0, 1, false },
        { "minified 37 %", 40, 30, 0.37f, 0, 0, 0, 1, false },
        { "turned 30 degrees", 40, 30, 1, 30, 1.3f, -0.4f, 1, false },
        { "turned 90 degrees on whole pixels", 20, 38, 1, 90, 0, 0, 1, false },
        { "mirrored on whole pixels", 40, 30, 1, 0, 0, 0, 1, false, Mix::over, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = pictureOf(c.w, c.h);
        auto m = placement(c.scale, c.degrees, c.dx, c.dy, fw, fh);
        if (c.mirrored)
            for (size_t i : { 0u, 1u })
                m[i] = -m[i];
        const float w = static_cast<float>(c.w) / 2, h = static_cast<float>(c.h) / 2;
        const auto at = [&](float x, float y) {
            return std::array<float, 4> { x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13],
                x * m[2] + y * m[6] + m[14], x * m[3] + y * m[7] + m[15] };
        };
        const Media::FlatQuadPass::Corners corners { at(-w, -h), at(w, -h), at(w, h), at(-w, h) };
        auto target = image(fw, fh, { 0, 0, 0, 0 });
        service().context().copyTexture(target, frame);
        auto pass = Media::FlatQuadPass::make(set().objectPrograms, corners, target, picture, c.alpha, c.mix);
        ASSERT_EQ(pass.has_value(), c.compute);
        const auto expected
            = draw(nullptr, 0, m, picture, frame, std::nullopt, c.alpha, c.mix == Mix::replace, c.sampler);
        if (!pass)
            continue;
        Media::runComputePass(*pass);
        const auto got = TestSupport::readPixels(target);
        ASSERT_EQ(expected.size(), got.size());
        size_t covered = 0, coverageDiffers = 0;
        float worst = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            const bool drawn = std::memcmp(&expected[i], &below[i], sizeof below[i]) != 0;
            const bool computed = std::memcmp(&got[i], &below[i], sizeof below[i]) != 0;
            covered += drawn ? 1 : 0;
            if (drawn != computed)
                ++coverageDiffers;
            for (size_t k = 0; k < 4; ++k)
                worst = std::max(worst, std::fabs(expected[i][k] - got[i][k]));
        }
        EXPECT_EQ(coverageDiffers, 0u);
        EXPECT_LE(worst, 1.0f / 1024);
        if (c.dx < 100) {
            EXPECT_GT(covered, 0u) << "the case must draw something";
        }
    }
}

} // namespace
