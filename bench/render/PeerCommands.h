// Command lines of the peer programs composing the five-layer scene: the same pictures,
// sizes, positions, rotation and opacity, drawn into 1920 × 1080 frames that go nowhere.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "FiveLayerScene.h"

namespace Bench {

// ffmpeg's overlay filter graph over a black frame, RGBA throughout, raw video to a null
// output: each picture decoded once, scaled bilinearly and rotated every frame.
std::vector<std::string> ffmpegOverlayCommand(const std::filesystem::path& folder, int frames);
// How melt composes the scene. composite: a plain composite (placed, scaled and blended
// over what is below, as ours draws them) for each picture and the affine transition only
// for the one that is rotated, in the null consumer's default 8-bit 4:2:2 YUV;
// compositeRgba: the same graph asked for RGBA; qtblend: the transform-and-compose
// transition for every picture, in RGBA; qtblendTurning: the same with every layer
// turning a little each frame, so that nothing drawn for one frame serves the next.
enum class MeltForm { composite, compositeRgba, qtblend, qtblendTurning };
// melt over a black frame, 8 frame threads, to its null consumer, in that form, composing
// a scene of that shape.
std::vector<std::string> meltCommand(const std::filesystem::path& folder, int frames,
    MeltForm form = MeltForm::composite, const SceneShape& shape = fiveLayerShape);

} // namespace Bench
