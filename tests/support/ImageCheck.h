// The one image check of every GPU test: an actual image against expected pixels
// within a tolerance; on a difference the actual image is written as a PNG into the
// build's test-failures folder and named in the failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace TestSupport {

// One pixel as four floats (premultiplied where the image is); [0] … [3] are r … a.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
    float& operator[](size_t channel) { return channel == 0 ? r : channel == 1 ? g : channel == 2 ? b : a; }
    float operator[](size_t channel) const { return channel == 0 ? r : channel == 1 ? g : channel == 2 ? b : a; }
};
using Pixel = Rgba;

// An expected pixel that may be anything.
inline constexpr Rgba anything { 0, 0, 0, -1 };

// Pixels row by row.
struct Image {
    Image() = default;
    Image(uint32_t imageWidth, uint32_t imageHeight, std::vector<Rgba> imagePixels)
        : width(imageWidth)
        , height(imageHeight)
        , pixels(std::move(imagePixels))
    {
    }
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Rgba> pixels;
    Rgba at(uint32_t x, uint32_t y) const { return pixels.at(size_t { y } * width + x); }
};

using Expected = std::function<Rgba(uint32_t x, uint32_t y)>;
Expected uniform(Rgba colour);

// Every channel of every pixel within tolerance of expected(x, y) (a NaN never is);
// pixels expected as `anything` are not compared. An image without pixels fails.
::testing::AssertionResult imageMatches(
    const std::string& name, const Image& actual, const Expected& expected, float tolerance);
// The same with the expected pixels row by row (as many as the image has).
::testing::AssertionResult imageMatches(
    const std::string& name, const Image& actual, const std::vector<Rgba>& expected, float tolerance);

// Where failing checks write their actual images: <build>/test-failures.
std::string failureFolder();

} // namespace TestSupport
