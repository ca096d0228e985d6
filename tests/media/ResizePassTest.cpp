// The shared resize pass over resource buffers: one bilinear sample near 1:1,
// otherwise the average of a grid of samples over each target pixel's footprint.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GpuMediaTest.h"
#include "media/ConstantBuffer.h"
#include "media/Direct3DService.h"
#include "media/ResourceBuffer.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"

using Media::ResourceBuffer;
using TestSupport::Pixel;
using TestSupport::readPixels;

namespace {

constexpr int linearClamp = 1; // sampler list entry

void resizePass(ResourceBuffer& target, const ResourceBuffer& source)
{
    Media::Direct3DService::get().bindPixelSampler0(source.samplerStateList->get(linearClamp));
    const float inverseRatio[4]
        = { float(source.width) / float(target.width), float(source.height) / float(target.height), 0, 0 };
    Media::ConstantBufferCommon constants;
    constants.create(inverseRatio, sizeof(inverseRatio));
    source.shaderSet->resize.drawTextures(target.getTexture(), { source.getTexture() }, &constants);
}

// A smooth test picture in the working format, values kept well inside half-float precision.
std::vector<Pixel> picture(uint32_t w, uint32_t h)
{
    std::vector<Pixel> pixels;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            pixels.push_back({ float(x) / float(w), float(y) / float(h), float((x * 7 + y * 3) % 16) / 16, 1 });
    return pixels;
}

std::unique_ptr<ResourceBuffer> upload(const std::vector<Pixel>& pixels, uint32_t w, uint32_t h)
{
    auto buffer = std::make_unique<ResourceBuffer>();
    buffer->uploadImageBuffer(*TestSupport::workingImage(pixels, w, h));
    return buffer;
}

// CPU reference: the mean of the source pixels of each block of factor × factor.
std::vector<Pixel> boxAverage(const std::vector<Pixel>& source, uint32_t w, uint32_t factor)
{
    const uint32_t h = uint32_t(source.size()) / w;
    std::vector<Pixel> out;
    for (uint32_t y = 0; y < h / factor; ++y)
        for (uint32_t x = 0; x < w / factor; ++x) {
            Pixel sum { 0, 0, 0, 0 };
            for (uint32_t j = 0; j < factor; ++j)
                for (uint32_t i = 0; i < factor; ++i)
                    for (size_t c = 0; c < 4; ++c)
                        sum[c] += source[(y * factor + j) * w + x * factor + i][c];
            for (size_t c = 0; c < 4; ++c)
                sum[c] /= float(factor * factor);
            out.push_back(sum);
        }
    return out;
}

// CPU reference of one bilinear sample at texel coordinate (u, v) with clamped edges.
Pixel bilinear(const std::vector<Pixel>& source, uint32_t w, uint32_t h, float u, float v)
{
    auto at = [&](int x, int y) -> const Pixel& {
        x = std::clamp(x, 0, int(w) - 1);
        y = std::clamp(y, 0, int(h) - 1);
        return source[size_t(y) * w + size_t(x)];
    };
    const float fx = u - 0.5f, fy = v - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float ax = fx - float(x0), ay = fy - float(y0);
    Pixel out {};
    for (size_t c = 0; c < 4; ++c)
        out[c] = (at(x0, y0)[c] * (1 - ax) + at(x0 + 1, y0)[c] * ax) * (1 - ay)
            + (at(x0, y0 + 1)[c] * (1 - ax) + at(x0 + 1, y0 + 1)[c] * ax) * ay;
    return out;
}

} // namespace

class ResizePassGpu : public TestSupport::GpuMediaTest {
protected:
    bool needsShaderSet() const override { return true; }
};

TEST_F(ResizePassGpu, ReductionsAverageTheFootprint)
{
    // Half size takes 2 × 2 samples at the texel centres; a reduction by 32 takes 16 × 16,
    // two samples per texel across, which for a smooth picture is the block's mean.
    struct Case {
        uint32_t width, height, factor;
        float tolerance;
    };
    const Case cases[] = { { 16, 8, 2, 2e-3f }, { 64, 64, 32, 4e-3f } };
    for (const Case& c : cases) {
        const auto pixels = picture(c.width, c.height);
        const auto source = upload(pixels, c.width, c.height);
        ResourceBuffer target(c.width / c.factor, c.height / c.factor);
        resizePass(target, *source);
        EXPECT_TRUE(TestSupport::imageMatches("reduce by " + std::to_string(c.factor),
            TestSupport::Image(target.width, target.height, readPixels(target.getTexture())),
            boxAverage(pixels, c.width, c.factor), c.tolerance));
    }
}

TEST_F(ResizePassGpu, EnlargementSamplesBilinearly)
{
    const uint32_t w = 6, h = 4;
    const auto pixels = picture(w, h);
    const auto source = upload(pixels, w, h);
    ResourceBuffer target(w * 2, h * 2);
    resizePass(target, *source);
    std::vector<Pixel> expected;
    for (uint32_t y = 0; y < h * 2; ++y)
        for (uint32_t x = 0; x < w * 2; ++x)
            expected.push_back(bilinear(pixels, w, h, (float(x) + 0.5f) / 2, (float(y) + 0.5f) / 2));
    // The sampler's filter weights have 8 bits of precision.
    EXPECT_TRUE(TestSupport::imageMatches("enlarge by 2",
        TestSupport::Image(target.width, target.height, readPixels(target.getTexture())), expected, 6e-3f));
}
