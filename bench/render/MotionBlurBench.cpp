// The motion blur on a 1920 × 1080 frame: a 700 × 700 picture crossing the frame under
// the default motion blur (10 moments a frame, about 21 drawn until the trail fades),
// beside ffmpeg's tmix averaging 21 frames of the same size, with the ratio of the rates
// (ours over ffmpeg's). ffmpeg reads raw 8-bit planes from a file looped in memory; its
// rate is taken from two runs of different lengths so start-up does not count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FiveLayerScene.h"
#include "GpuOrSkip.h"
#include "PeerRun.h"
#include "RenderStudio.h"
#include "builtin/blur/MotionBlurFilter.h"
#include "builtin/input/ImageFileInput.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/movement/MovementList.h"
#include "effect/output/BasicOutput.h"
#include "foundation/StringHelper.h"

namespace {

constexpr int lastFrame = 1000;
constexpr int peerFrames = 21;

// A 1920 × 1080 frame as four 8-bit planes (G, B, R, A) for ffmpeg's raw input.
std::filesystem::path peerInput()
{
    const auto path = std::filesystem::temp_directory_path() / "vetrel2-motion-blur-frame.raw";
    if (!std::filesystem::exists(path)) {
        std::vector<char> planes(size_t(Bench::frameWidth) * Bench::frameHeight * 4);
        for (size_t i = 0; i < planes.size(); ++i)
            planes[i] = static_cast<char>((i * 7) % 251);
        std::ofstream(path, std::ios::binary).write(planes.data(), std::streamsize(planes.size()));
    }
    return path;
}

void motionBlur(benchmark::State& state)
{
    if (!Bench::gpuOrSkip(state))
        return;
    // The square layer alone, moving from the left edge to the right one.
    static Bench::RenderStudio studio(
        "vetrel2-motion-blur-bench", [](Edit::EditService& edit, const std::filesystem::path& folder) {
            Edit::Scene& scene = *edit.project.getOrCreateScene(0);
            scene.width = Bench::frameWidth;
            scene.height = Bench::frameHeight;
            scene.videoRate = 30;
            scene.videoScale = 1;
            auto object = scene.addObject(0, 0, lastFrame);
            auto input = std::make_shared<Effect::ImageFileInput>();
            input->assignFile(System::toWide(Bench::writeLayerImage(folder, Bench::fiveLayers[3]).string()));
            auto output = std::make_shared<Effect::VideoOutput>();
            object->effects = { input, output };
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
            output->x.movement = Effect::MovementList::builtins()[2].get(); // 直線移動
            output->x.values.assign(2, 0);
            output->x.setValue(-960, 0);
            output->x.setValue(960, 1);
            auto blur = std::make_shared<Effect::MotionBlurFilter>();
            blur->createCommonResource();
            object->effects.push_back(blur);
            Edit::EffectManager::resizeItemValues(*blur, object->sectionCount());
            scene.updateLayer();
        });
    studio.renderFrame(0, 500); // decodes the picture once
    int frame = 100;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        studio.renderFrame(0, 100 + ++frame % 800);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double ours = seconds > 0 ? static_cast<double>(state.iterations()) / seconds : 0;
    state.counters["fps"] = ours;
    const std::filesystem::path input = peerInput();
    const Bench::FrameFigures peer = Bench::measurePeer(
        [&](int frames) {
            return std::vector<std::string> { "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error",
                "-stream_loop", "-1", "-f", "rawvideo", "-pix_fmt", "gbrap", "-s",
                std::to_string(Bench::frameWidth) + "x" + std::to_string(Bench::frameHeight), "-framerate", "30", "-i",
                input.string(), "-vf", "tmix=frames=" + std::to_string(peerFrames), "-frames:v", std::to_string(frames),
                "-f", "null", "-" };
        },
        10, 130);
    if (!peer.valid) {
        std::fprintf(stderr, "motion blur: ffmpeg did not run; its figures are left out\n");
        return;
    }
    state.counters["ffmpeg_fps"] = peer.fps;
    state.counters["ratio"] = ours / peer.fps;
    std::fprintf(stderr, "motion blur: vetrel2 %.1f fps, ffmpeg tmix=frames=%d %.1f fps, ratio %.2f\n", ours,
        peerFrames, peer.fps, ours / peer.fps);
}

BENCHMARK(motionBlur)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
