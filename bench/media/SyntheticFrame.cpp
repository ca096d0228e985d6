/*
 * Samples one channel function at every pixel into two layouts, interleaved RGBA rows uploaded to
 * a resource buffer and whole planes written to a headerless file.
 */
#include "SyntheticFrame.h"

#include <fstream>
#include <vector>

#include "media/ImageBuffer.h"
#include "media/ResourceBuffer.h"

namespace Bench {

std::unique_ptr<Media::ResourceBuffer> syntheticFrame(uint32_t width, uint32_t height, Channel channel)
{
    const auto image = Media::ImageBuffer::create(Media::PixelFormat::rgba8Unorm, width, height);
    // Rows start at multiples of the pitch, so padding at a row's end would stay unwritten.
    const uint32_t pitch = Media::ImageBuffer::getDefaultPitchSize(Media::PixelFormat::rgba8Unorm, width);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                image->pixels.data()[size_t(y) * pitch + x * 4 + c] = channel(x, y, c);
    return std::make_unique<Media::ResourceBuffer>(*image, Media::ColorInfo { 0, 1 });
}

std::filesystem::path writePlanarFrame(
    const std::string& name, uint32_t width, uint32_t height, Channel channel, int planes)
{
    const auto path = std::filesystem::temp_directory_path() / name;
    // Replaces an existing file of that name; the destructor flushes and closes it before the
    // caller gets the path.
    std::ofstream file(path, std::ios::binary);
    const int order[4] = { 1, 2, 0, 3 };
    // The bound of 4 keeps order[p] in range if planes is larger.
    for (int p = 0; p < planes && p < 4; ++p) {
        // Rows are packed without padding: 1920 × 1080 gives 2,073,600 bytes a plane.
        std::vector<char> plane;
        plane.reserve(size_t(width) * height);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                plane.push_back(char(channel(x, y, order[p])));
        file.write(plane.data(), std::streamsize(plane.size()));
    }
    return path;
}

} // namespace Bench
