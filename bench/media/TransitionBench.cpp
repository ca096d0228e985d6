// The fade and the wipe of the effect list on 1920 × 1080 frames half way through their
// windows, next to ffmpeg's fade and xfade (wipeleft) on the same frame, with the ratio of
// the rates (ours over ffmpeg's). Ours: the fade sets the object's opacity and the output
// draws the frame at it over a cleared frame; the wipe scales the frame by the horizontal
// wipe's soft cut in one pass, on 16-bit float pixels. ffmpeg works on 8-bit planes:
// fade darkens each frame towards black over the run, xfade wipes from the frame to a
// black one over the run. ffmpeg reads the frame as raw planes from a file looped in
// memory, and its rate is taken from two runs of different lengths so start-up does not count.
// Beside the fade, its floor: the least any fade can do on our path, the input's copy of the
// frame (as the fade's clone) and one pass from it into the frame with no arithmetic, in the
// cheapest form a pass takes here (Bench::computeCopy); no clear, no blend.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FilterBench.h"
#include "GpuBench.h"
#include "PeerRun.h"
#include "SyntheticFrame.h"
#include "builtin/blur/BokashiFilter.h"
#include "builtin/transition/AngleClipFilter.h"
#include "builtin/transition/FadeFilter.h"
#include "builtin/transition/LineClipFilter.h"
#include "builtin/transition/TransitionMasks.h"
#include "builtin/transition/WipeFilter.h"
#include "effect/context/VideoContext.h"
#include "effect/output/BasicOutput.h"
#include "media/ImageBuffer.h"
#include "media/PathData.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/TransitionList.h"
#include "platform/gpu/Fence.h"

namespace {

using Bench::frameHeight;
using Bench::frameWidth;
// ffmpeg's rate with the filter graph given the number of frames of the run; with black,
// a black frame of the same size is the graph's second input.
Bench::FrameFigures ffmpegRate(const std::function<std::string(int frames)>& graph, bool black)
{
    static const std::filesystem::path input
        = Bench::planarFrameOf("vetrel2-transition-frame.gbrap", Bench::opaqueDetailChannel);
    const std::string size = std::to_string(frameWidth) + "x" + std::to_string(frameHeight);
    const auto command = [&](int frames) {
        auto arguments = Bench::peerReading("gbrap", input);
        if (black)
            arguments.insert(arguments.end(), { "-f", "lavfi", "-i", "color=black:s=" + size + ":r=30,format=gbrap" });
        arguments.insert(arguments.end(),
            { "-filter_complex", graph(frames), "-frames:v", std::to_string(frames), "-f", "null", "-" });
        return arguments;
    };
    return Bench::measurePeer(command, 10, 130);
}

// note ends the line: the goal, or what a row that is not held to one stands for.
void report(benchmark::State& state, const char* name, std::chrono::steady_clock::duration spent,
    const Bench::FrameFigures& peer, const char* peerName, const char* note = "goal >= 1.0")
{
    Bench::countFrames(state);
    Bench::reportPeer(state, std::string(name) + " 1080p", spent, peer, peerName, note);
}

// An object of 60 frames at 30 per second, at its 8th frame: half way into a fade-in of 0.5 s.
struct Moment {
    Moment()
    {
        section.object = &object;
        section.sceneRate = 30;
        section.sceneScale = 1;
        section.time = 7.5;
        section.sceneWidth = frameWidth;
        section.sceneHeight = frameHeight;
    }
    Effect::ObjectFrames object { 0, 59, {} };
    Effect::VideoContext section;
};

void fade(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    Effect::FadeFilter filter;
    Effect::VideoOutput output;
    Moment moment;
    const auto source = Bench::frameOf(Bench::opaqueDetailChannel);
    Media::ResourceBuffer target(frameWidth, frameHeight);
    std::chrono::steady_clock::duration spent {};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        moment.section.drawRecord = {};
        auto image = filter.filterVideo(moment.section, source->clone());
        target.clear(0, 0, 0, 1);
        // The frame through the view the fade left, in screen space, over the cleared frame.
        output.drawPolygon(moment.section.drawRecord, target, image.get(), nullptr);
        Platform::Gpu::Fence::place()->wait();
        spent += std::chrono::steady_clock::now() - start;
    }
    report(state, "fade", spent,
        ffmpegRate([](int frames) { return "[0]fade=t=out:s=0:n=" + std::to_string(frames); }, false), "fade");
}
BENCHMARK(fade)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->UseRealTime();

void fadeFloor(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const auto source = Bench::frameOf(Bench::opaqueDetailChannel);
    Media::RenderBuffer target;
    target.createTexture2D(frameWidth, frameHeight);
    Bench::computeCopy(target.getTexture(), source->getTexture()); // compiles the program
    Platform::Gpu::Fence::place()->wait();
    std::chrono::steady_clock::duration spent {};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto image = source->clone();
        Bench::computeCopy(target.getTexture(), image->getTexture());
        Platform::Gpu::Fence::place()->wait();
        spent += std::chrono::steady_clock::now() - start;
    }
    report(state, "fade floor (copy + one pass)", spent,
        ffmpegRate([](int frames) { return "[0]fade=t=out:s=0:n=" + std::to_string(frames); }, false), "fade",
        "no fade on our path can beat this ratio");
}
BENCHMARK(fadeFloor)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->UseRealTime();

void wipe(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const auto paths = Resource::PathData::createBuiltinPaths();
    const Resource::TransitionList list(paths);
    Effect::WipeFilter::setTransitionList(&list);
    // The mask is cut by the line clip, as in the program.
    Effect::LineClipFilter line;
    Effect::AngleClipFilter sector;
    Effect::BokashiFilter blur;
    const Effect::TransitionMasks masks(line, sector, blur);
    Effect::WipeFilter filter;
    filter.kind.value = 3; // ワイプ(横)
    filter.blur.setValue(0, 0);
    filter.fadeIn.setValue(0.5, 0);
    Moment moment;
    const auto source = Bench::frameOf(Bench::opaqueDetailChannel);
    const auto spent = Bench::timeFilter(state, *source, [&](std::unique_ptr<Media::ResourceBuffer> image) {
        return filter.filterVideo(moment.section, std::move(image));
    });
    Effect::WipeFilter::setTransitionList(nullptr);
    report(state, "wipe", spent,
        ffmpegRate(
            [](int frames) {
                return "[0][1]xfade=transition=wipeleft:duration=" + std::to_string(frames / 30.0) + ":offset=0";
            },
            true),
        "xfade=wipeleft");
}
BENCHMARK(wipe)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
