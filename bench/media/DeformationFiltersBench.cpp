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

constexpr uint32_t frameWidth = 1920;
constexpr uint32_t frameHeight = 1080;

uint8_t channel(uint32_t x, uint32_t y, int c)
{
    switch (c) {
    case 0:
        return uint8_t(x * 255 / frameWidth);
    case 1:
        return uint8_t(y * 255 / frameHeight);
    case 2:
        return uint8_t(((x / 8) ^ (y / 8)) * 37);
    default:
        return uint8_t(192 + (x + y) % 64);
    }
}

std::unique_ptr<Media::ResourceBuffer> frame() { return Bench::syntheticFrame(frameWidth, frameHeight, channel); }

// The frame's planes (G, B, R and A, or the first three) as ffmpeg reads raw video.
std::filesystem::path writePlanes(int planes)
{
    return Bench::writePlanarFrame(
        "vetrel2-deformation-frame-" + std::to_string(planes) + ".raw", frameWidth, frameHeight, channel, planes);
}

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
    static const std::shared_ptr<Media::ResourceBuffer> map = Bench::syntheticFrame(200, 200, channel);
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
    const std::filesystem::path input = writePlanes(c.planes);
    const auto command = [&](int frames) {
        return std::vector<std::string> { "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-stream_loop",
            "-1", "-f", "rawvideo", "-pix_fmt", c.peerFormat, "-s",
            std::to_string(frameWidth) + "x" + std::to_string(frameHeight), "-framerate", "30", "-i", input.string(),
            "-vf", c.peerFilter, "-frames:v", std::to_string(frames), "-f", "null", "-" };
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
    const auto source = frame();
    auto& gpu = Platform::Gpu::Context::current();
    std::chrono::steady_clock::duration working {};
    // Once untimed: the first draw compiles the programs it runs.
    filter->filterVideo(context, source->clone());
    gpu.finish();
    for (auto _ : state) {
        state.PauseTiming();
        auto image = source->clone();
        gpu.finish();
        if (c.advancing)
            context.frame = 15 + (context.frame - 14) % 280;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        image = filter->filterVideo(context, std::move(image));
        gpu.finish();
        working += std::chrono::steady_clock::now() - start;
    }
    Bench::countFrames(state);
    const double ours = double(state.iterations()) / std::chrono::duration<double>(working).count();
    if (!c.peerFilter) {
        std::printf("%s: vetrel2 %.1f fps (no ffmpeg counterpart)\n", c.name, ours);
        return;
    }
    const Bench::FrameFigures peer = ffmpegRun(c);
    if (peer.valid) {
        state.counters["ffmpeg_fps"] = peer.fps;
        state.counters["ffmpeg_cpu_ms"] = peer.cpuMsPerFrame;
        state.counters["ratio"] = ours / peer.fps;
        std::printf("%s: vetrel2 %.1f fps, ffmpeg %s %.1f fps, ratio %.2f\n", c.name, ours, c.peerFilter, peer.fps,
            ours / peer.fps);
    } else {
        std::fprintf(stderr, "%s: ffmpeg did not run; its figures are left out\n", c.name);
    }
}
BENCHMARK(deformationFilter)->DenseRange(0, 11)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
