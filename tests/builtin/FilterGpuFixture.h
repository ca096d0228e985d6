// The fixture of the single-image filter tests: a render context over an object of
// frames 0 … 99 at 30 frames a second in a 64 × 36 scene, images made from pixels and
// read back.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "builtin/CpuImage.h"
#include "effect/context/VideoContext.h"
#include "effect/core/EffectBase.h"
#include "media/GpuMediaTest.h"
#include "media/ResourceBuffer.h"
#include "support/GpuPixels.h"

namespace TestSupport {

class FilterGpuFixture : public GpuMediaTest {
public:
    // The pixel at (x, y) with coordinates clamped into the picture.
    static Pixel clamped(const std::vector<Pixel>& pixels, uint32_t w, uint32_t h, int x, int y)
    {
        x = std::clamp(x, 0, static_cast<int>(w) - 1);
        y = std::clamp(y, 0, static_cast<int>(h) - 1);
        return pixels[static_cast<size_t>(y) * w + static_cast<size_t>(x)];
    }

protected:
    FilterGpuFixture()
    {
        frames.end = 99;
        context.object = &frames;
        context.sceneRate = 30;
        context.sceneScale = 1;
        context.sceneWidth = 64;
        context.sceneHeight = 36;
    }
    bool needsShaderSet() const override { return true; }

    // A w × h picture whose pixels all differ, with transparent and half-transparent ones.
    static std::vector<Pixel> pattern(uint32_t w, uint32_t h)
    {
        std::vector<Pixel> pixels;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const float a = (x == 0 && y == 0) ? 0.0f : ((x + 2 * y) % 5 == 1) ? 0.5f : 1.0f;
                const float r = std::fmod(0.13f * static_cast<float>(x) + 0.05f * static_cast<float>(y), 1.0f);
                const float g = std::fmod(0.31f * static_cast<float>(y) + 0.07f * static_cast<float>(x), 1.0f);
                const float b = 0.2f + 0.6f * static_cast<float>((x * 7 + y * 3) % 4) / 3;
                pixels.push_back({ r * a, g * a, b * a, a });
            }
        return pixels;
    }

    static std::unique_ptr<Media::ResourceBuffer> image(const std::vector<Pixel>& pixels, uint32_t w, uint32_t h)
    {
        return workingBuffer(pixels, w, h);
    }

    static std::unique_ptr<Media::ResourceBuffer> upload(const CpuImage& picture)
    {
        return image(picture.p, picture.w, picture.h);
    }

    static Image read(const Media::ResourceBuffer& buffer) { return readBuffer(buffer); }

    // The filter's image of the input checked against the expected one, sizes first.
    void expectFilter(const std::string& name, Effect::EffectBase& filter, const CpuImage& in, const CpuImage& expected,
        float within = 4e-3f)
    {
        const auto result = filter.filterVideo(context, upload(in));
        ASSERT_TRUE(result);
        ASSERT_EQ(result->width, expected.w);
        ASSERT_EQ(result->height, expected.h);
        EXPECT_TRUE(imageMatches(name, read(*result), expected.p, within));
    }

    // The filter's image of the given one, and whether it is that very image (worked on in
    // place, or handed back untouched).
    std::pair<std::unique_ptr<Media::ResourceBuffer>, bool> filtered(
        Effect::EffectBase& filter, std::unique_ptr<Media::ResourceBuffer> given)
    {
        const Media::ResourceBuffer* original = given.get();
        auto result = filter.filterVideo(context, std::move(given));
        const bool same = result.get() == original;
        return { std::move(result), same };
    }

    // Whether the filter hands back the very image it was given, as one with nothing to do
    // does.
    bool passesTheImage(Effect::EffectBase& filter, std::unique_ptr<Media::ResourceBuffer> given)
    {
        return filtered(filter, std::move(given)).second;
    }

    Effect::ObjectFrames frames;
    Effect::VideoContext context;
};

} // namespace TestSupport
