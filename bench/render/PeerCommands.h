// Command lines of the peer programs composing the five-layer scene: the same pictures,
// sizes, positions, rotation and opacity, drawn into 1920 × 1080 frames that go nowhere.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Bench {

// ffmpeg's overlay filter graph over a black frame, RGBA throughout, raw video to a null
// output: each picture decoded once, scaled bilinearly and rotated every frame.
std::vector<std::string> ffmpegOverlayCommand(const std::filesystem::path& folder, int frames);
// melt's affine transitions over a black frame, 8 frame threads, to its null consumer.
std::vector<std::string> meltCommand(const std::filesystem::path& folder, int frames);

} // namespace Bench
