// A test picture made from a channel function, for a filter benchmark and its ffmpeg peer:
// the same pixels as our working image and as ffmpeg's raw planar input.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace Media {
class ResourceBuffer;
}

namespace Bench {

// The value of channel c (0 red, 1 green, 2 blue, 3 alpha) at pixel (x, y).
using Channel = uint8_t (*)(uint32_t x, uint32_t y, int c);

std::unique_ptr<Media::ResourceBuffer> syntheticFrame(uint32_t width, uint32_t height, Channel channel);
// Writes the picture as ffmpeg reads planar raw video: G, B, R, then A when planes is 4
// (gbrap), without it when 3 (gbrp). The file lies in the temporary folder under name.
std::filesystem::path writePlanarFrame(
    const std::string& name, uint32_t width, uint32_t height, Channel channel, int planes = 4);

} // namespace Bench
