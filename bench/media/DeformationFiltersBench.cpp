// The deformation and processing filters on a 1920 × 1080 frame, each next to the
// nearest ffmpeg filter on the same frame, with the ratio of the rates (ours over
// ffmpeg's). Ours works on the working format (16-bit floats, four channels); ffmpeg on
// 8-bit planes in a format its filter takes without a conversion (four planes where it
// can). ffmpeg reads the frame as raw planes from a file looped in memory, and its rate
// is taken from two runs of different lengths so start-up does not count. Filters with
// no ffmpeg counterpart run without a ratio. Every case draws frame 15 of its object again
// and again, so what a filter keeps between frames of equal inputs (a still noise field)
// is reused; the moving noise draws a later frame each time and so makes its field anew.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FilterBench.h"
#include "GpuBench.h"
#include "PeerRun.h"
#include "SyntheticFrame.h"
#include "builtin/deformation/DeinterlaceFilter.h"
#include "builtin/deformation/DisplacementFilter.h"
#include "builtin/deformation/MosaicFilter.h"
#include "builtin/deformation/NoiseFilter.h"
#include "builtin/deformation/NoiseReductionFilter.h"
#include "builtin/deformation/PolarFilter.h"
#include "builtin/deformation/RasterFilter.h"
#include "builtin/deformation/ResizeFilter.h"
#include "builtin/deformation/RippleFilter.h"
#include "builtin/deformation/ShapeFilter.h"
#include "builtin/transition/ClipFilter.h"
#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemMaskSelect.h"
#include "media/ImageBuffer.h"
#include "media/ResourceBuffer.h"
#include "platform/gpu/Context.h"

namespace {

struct Case {
    const char* name;
    std::function<std::shared_ptr<Effect::EffectBase>()> make;
    const char* peerFilter; // null: no ffmpeg counterpart
    const char* peerFormat;
    int planes;
    bool advancing = false; // each frame one later, as in playback; else frame 15 throughout
};

template <class T> std::shared_ptr<T> made() { return std::make_shared<T>(); }

// The displacement map over the whole frame, moving by up to 10 pixels each way. Its map
// is a 200 × 200 picture made once, as a cached figure or image is; ffmpeg's displace
// takes the frame itself as both of its full-size maps.
std::shared_ptr<Effect::EffectBase> displacement()
{
    static const std::shared_ptr<Media::ResourceBuffer> map = Bench::syntheticFrame(200, 200, Bench::detailChannel);
    Effect::EffectItemMaskSelect::setRenderer({
        .render = [](const Effect::EffectItemMaskSelect&, Effect::RenderContext&, int, int) { return map; },
        .preload = {},
    });
    auto f = made<Effect::DisplacementFilter>();
    f->fitImage.value = true;
    f->moveX.setValue(10, 0);
    f->moveY.setValue(10, 0);
    return f;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> list = {
        { "sharpen 50 range 5", [] { return made<Effect::ShapeFilter>(); }, "unsharp=11:11:0.5:11:11:0.5", "yuva444p",
            4 },
        { "noise type 1", [] { return made<Effect::NoiseFilter>(); }, "noise=alls=40:allf=t", "gbrap", 4 },
        { "noise reduction range 2", [] { return made<Effect::NoiseReductionFilter>(); }, "hqdn3d", "yuv444p", 3 },
        { "resize 50 %",
            [] {
                auto f = made<Effect::ResizeFilter>();
                f->scale.setValue(50, 0);
                return f;
            },
            "scale=960:540:flags=bilinear", "gbrap", 4 },
        // yadif and bwdif also look at the neighbouring frames; libpostproc's linear blend
        // filters the rows (1, 2, 1) / 4 as the doubling method does.
        { "deinterlace double",
            [] {
                auto f = made<Effect::DeinterlaceFilter>();
                f->method.value = 2;
                return f;
            },
            "pp=lb", "yuv444p", 3 },
        { "clipping 20 px",
            [] {
                auto f = made<Effect::ClipFilter>();
                for (auto* item : { &f->top, &f->bottom, &f->left, &f->right })
                    item->setValue(20, 0);
                return f;
            },
            "crop=1880:1040:20:20", "gbrap", 4 },
        { "mosaic 12", [] { return made<Effect::MosaicFilter>(); },
            "scale=iw/12:ih/12:flags=area,scale=iw*12:ih*12:flags=neighbor", "gbrap", 4 },
        { "ripple", [] { return made<Effect::RippleFilter>(); }, nullptr, nullptr, 0 },
        { "raster", [] { return made<Effect::RasterFilter>(); }, nullptr, nullptr, 0 },
        { "polar", [] { return made<Effect::PolarFilter>(); }, nullptr, nullptr, 0 },
        { "displacement map, moving", displacement, "split=3[a][b][c];[a][b][c]displace=edge=blank", "gbrap", 4 },
        // A still noise (the defaults above) is drawn once and then reused; a moving one
        // draws its field every frame, as ffmpeg's temporal noise changes every frame.
        { "noise type 1, moving",
            [] {
                auto f = made<Effect::NoiseFilter>();
                f->speedX.setValue(10, 0);
                f->changeSpeed.setValue(2, 0);
                return f;
            },
            "noise=alls=40:allf=t", "gbrap", 4, true },
    };
    return list;
}

Bench::FrameFigures ffmpegRun(const Case& c)
{
    static std::map<std::string, Bench::FrameFigures> measured;
    if (auto found = measured.find(c.name); found != measured.end())
        return found->second;
    const std::filesystem::path input = Bench::planarFrameOf(
        "vetrel2-deformation-frame-" + std::to_string(c.planes) + ".raw", Bench::detailChannel, c.planes);
    const auto command = [&](int frames) {
        auto arguments = Bench::peerReading(c.peerFormat, input);
        arguments.insert(
            arguments.end(), { "-vf", c.peerFilter, "-frames:v", std::to_string(frames), "-f", "null", "-" });
        return arguments;
    };
    return measured[c.name] = Bench::measurePeer(command, 10, 130);
}

void deformationFilter(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const Case& c = cases().at(size_t(state.range(0)));
    state.SetLabel(c.name);
    auto filter = c.make();
    filter->createCommonResource();
    Effect::ObjectFrames frames;
    frames.end = 299;
    Effect::VideoContext context;
    context.object = &frames;
    context.sceneRate = 30;
    context.frame = 15;
    const auto source = Bench::frameOf(Bench::detailChannel);
    const auto working = Bench::timeFilter(
        state, *source,
        [&](std::unique_ptr<Media::ResourceBuffer> image) { return filter->filterVideo(context, std::move(image)); },
        [&] {
            if (c.advancing)
                context.frame = 15 + (context.frame - 14) % 280;
        });
    Bench::countFrames(state);
    if (c.peerFilter)
        Bench::reportPeer(state, c.name, working, ffmpegRun(c), c.peerFilter);
    else
        Bench::reportAlone(state, c.name, working);
}
BENCHMARK(deformationFilter)->DenseRange(0, 11)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
