// The preview's picture bytes: a colour above its alpha is found wherever it sits in a
// row (in the four-pixel steps or the rest after them) and limited to its alpha in the
// copy, rows with padding between them, the alpha and the valid colours kept.
#include "ui/preview/PreviewPicture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Component::PreviewPicture;

TEST(PreviewPicture, ColoursAboveAlphaAreFoundAndLimited)
{
    constexpr uint32_t width = 7, height = 2;
    constexpr size_t pitch = width * 4 + 4; // padded rows
    const std::array<uint8_t, 4> valid { 40, 80, 120, 128 }, opaque { 255, 10, 0, 255 }, clear { 0, 0, 0, 0 };
    struct Case {
        const char* name;
        uint32_t x, y; // where the bright pixel sits; none when x is width
        std::array<uint8_t, 4> bright, limited;
    };
    const Case cases[] = {
        { "none", width, 0, {}, {} },
        { "in a four-pixel step", 2, 0, { 255, 255, 255, 128 }, { 128, 128, 128, 128 } },
        { "after the steps", 5, 1, { 200, 60, 255, 100 }, { 100, 60, 100, 100 } },
        { "on a transparent pixel", 6, 1, { 0, 3, 0, 0 }, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rows(pitch * height, 0xee);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                const auto& p = x == c.x && y == c.y ? c.bright : (x % 3 == 0 ? valid : x % 3 == 1 ? opaque : clear);
                std::copy(p.begin(), p.end(), rows.begin() + static_cast<std::ptrdiff_t>(y * pitch + 4 * x));
            }
        EXPECT_EQ(PreviewPicture::colourAboveAlpha(rows.data(), pitch, width, height), c.x < width);

        std::vector<uint8_t> copy(width * 4 * height, 0);
        PreviewPicture::copyLimitedToAlpha(rows.data(), pitch, copy.data(), width * 4, width, height);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                for (uint32_t channel = 0; channel < 4; ++channel) {
                    const uint8_t was = rows[y * pitch + 4 * x + channel];
                    const uint8_t expected = x == c.x && y == c.y ? c.limited[channel] : was;
                    EXPECT_EQ(copy[y * width * 4 + 4 * x + channel], expected)
                        << x << "," << y << " channel " << channel;
                }
    }
}

} // namespace
