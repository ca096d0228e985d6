// The specialised object programs: which draws sample once per pixel, and that for such
// draws each program gives exactly the pixels of the general object program.
#include "media/MediaGpuFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "media/DrawPass.h"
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

class ObjectProgramsTest : public MediaTest::MediaGpuFixture {
protected:
    // The frame quad of picture drawn over frame in the blend mode with the given program
    // (null: the general one), the matrix and alpha; with a fixed blend, its program and
    // blend state mix it with the frame, which the program does not read.
    std::vector<TestSupport::Rgba> draw(Media::PixelShader* program, int blend, const std::array<float, 16>& m,
        const std::shared_ptr<Platform::Gpu::Texture>& picture, const std::shared_ptr<Platform::Gpu::Texture>& frame,
        std::optional<Media::ObjectPrograms::FixedBlend> fixed = std::nullopt)
    {
        auto target = image(frame->width(), frame->height(), { 0, 0, 0, 0 });
        service().context().copyTexture(target, frame);
        Media::ConstantBytes constants(160, 0);
        uint8_t* data = constants.data();
        float transposed[16];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                transposed[c * 4 + r] = m[static_cast<size_t>(r * 4 + c)];
        const float alpha = 0.75f;
        std::memcpy(data, transposed, 64);
        std::memcpy(data + 64, &alpha, 4);
        std::memcpy(data + 68, &blend, 4);
        Media::runDrawPass({
            .target = target,
            .textures = { { 0, picture }, { 1, blend != 0 && !fixed ? frame : nullptr } },
            .constantValues = { { 0, std::move(constants) } },
            .blend = fixed ? fixed->state : blendList().get(0),
            .rasterizer = rasterizerList().get(0),
            .sampler = samplerList().get(0),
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

} // namespace
