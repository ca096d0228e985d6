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
// melt over a black frame, 8 frame threads, to its null consumer: a plain composite
// (placed, scaled and blended over what is below, as ours draws them) for each picture,
// and the affine transition only for the one picture that is rotated, as ours rotates it.
std::vector<std::string> meltCommand(const std::filesystem::path& folder, int frames);

} // namespace Bench
