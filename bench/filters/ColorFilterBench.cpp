// Each colour and key filter on one 1920 × 1080 picture, timed on the GPU until it has
// finished, and ffmpeg's nearest filter on the same picture in the same run: the
// picture decoded once and converted once into a pixel format the filter takes as it
// is (so ffmpeg converts nothing per frame), then the filter alone run on every frame,
// to a null output. Ours reads the picture from the working format (16-bit float RGBA)
// and writes a new image of it each frame. The first rows are our floor: one pass that
// copies the picture into a new working-format image and does nothing else, as a compute
// pass (the form the filters take for that format) and as a fragment pass. Every
// filter's row gives its speed as a share of the floor too, timed frame by frame in turn
// with the filter's own frames, so that other work on a shared machine weighs on both
// alike. FILTER_BENCH_NO_PEER set in the environment leaves ffmpeg out, for a
// quick look at the filters against the floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "BenchMain.h"
#include "FiveLayerScene.h"
#include "GpuOrSkip.h"
#include "HalfFloat.h"
#include "PeerRun.h"
#include "builtin/blur/ColorShiftFilter.h"
#include "builtin/color/ChromaKeyFilter.h"
#include "builtin/color/ColorChangeFilter.h"
#include "builtin/color/ColorFilter.h"
#include "builtin/color/ColorKeyFilter.h"
#include "builtin/color/GradationFilter.h"
#include "builtin/color/LuminanceKeyFilter.h"
#include "builtin/color/MonochromeFilter.h"
#include "builtin/common/FilterPass.h"
#include "effect/context/VideoContext.h"
#include "media/ComputeShader.h"
#include "media/ResourceBuffer.h"
#include "platform/gpu/Fence.h"

namespace {

constexpr int width = 1920, height = 1080;

void setColour(Effect::EffectItemColor& item, uint8_t r, uint8_t g, uint8_t b)
{
    item.red = r;
    item.green = g;
    item.blue = b;
    item.unspecified = 0;
}

struct Case {
    const char* name;
    std::function<std::shared_ptr<Effect::EffectBase>()> make;
    // ffmpeg's pixel format for its filter (one it takes without a conversion), and the filter.
    const char* peerFormat;
    const char* peerFilter;
};

using Bench::toHalf;

// A green screen with a lit subject: colours for the keys to take out and to keep.
QImage picture()
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(40, 200, 45));
    QPainter painter(&image);
    QLinearGradient light(0, 0, width, height);
    light.setColorAt(0, QColor(230, 190, 160));
    light.setColorAt(1, QColor(60, 40, 90));
    painter.setBrush(light);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(width / 2, height / 2), width / 4, height / 3);
    painter.fillRect(0, height - 120, width, 120, QColor(250, 250, 250));
    return image;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        { "色調補正 / eq",
            [] {
                auto f = std::make_shared<Effect::ColorFilter>();
                f->brightness.setValue(110, 0);
                f->contrast.setValue(120, 0);
                f->saturation.setValue(130, 0);
                return f;
            },
            "yuv444p", "eq=brightness=0.1:contrast=1.2:saturation=1.3" },
        { "色ずれ / rgbashift",
            [] {
                auto f = std::make_shared<Effect::ColorShiftFilter>();
                f->width.setValue(5, 0);
                return f;
            },
            "gbrap", "rgbashift=rh=-5:gh=5:edge=wrap" },
        { "グラデーション / vignette",
            [] {
                auto f = std::make_shared<Effect::GradationFilter>();
                f->shape.value = 1;
                f->width.setValue(900, 0);
                setColour(f->startColor, 255, 255, 255);
                return f;
            },
            "yuv444p", "vignette=eval=init" },
        { "単色化 / hue=s=0", [] { return std::make_shared<Effect::MonochromeFilter>(); }, "yuv444p", "hue=s=0" },
        { "特定色域変換 / selectivecolor",
            [] {
                auto f = std::make_shared<Effect::ColorChangeFilter>();
                setColour(f->before, 40, 200, 45);
                setColour(f->after, 30, 60, 220);
                return f;
            },
            "rgb24", "selectivecolor=greens=0 0.5 -0.5 0" },
        // ffmpeg's filter wears no edge away: at 境界補正 0 ours does not either (the row
        // above keeps the default of 1 a user gets).
        { "特定色域変換 境界補正 0 / selectivecolor",
            [] {
                auto f = std::make_shared<Effect::ColorChangeFilter>();
                setColour(f->before, 40, 200, 45);
                setColour(f->after, 30, 60, 220);
                f->edge.setValue(0, 0);
                return f;
            },
            "rgb24", "selectivecolor=greens=0 0.5 -0.5 0" },
        { "クロマキー / chromakey",
            [] {
                auto f = std::make_shared<Effect::ChromaKeyFilter>();
                setColour(f->key, 40, 200, 45);
                f->edge.setValue(0, 0);
                return f;
            },
            "yuva444p", "chromakey=color=0x28c82d:similarity=0.1:blend=0.05" },
        { "ルミナンスキー / lumakey",
            [] {
                auto f = std::make_shared<Effect::LuminanceKeyFilter>();
                f->mode.value = 1;
                return f;
            },
            "yuva444p", "lumakey=threshold=0.5:tolerance=0.1:softness=0.1" },
        { "カラーキー / colorkey",
            [] {
                auto f = std::make_shared<Effect::ColorKeyFilter>();
                setColour(f->key, 40, 200, 45);
                f->edge.setValue(0, 0);
                return f;
            },
            "rgba", "colorkey=color=0x28c82d:similarity=0.1:blend=0" },
    };
    return table;
}

std::filesystem::path pictureFile()
{
    static const std::filesystem::path file = [] {
        const auto path = std::filesystem::temp_directory_path() / "vetrel2-filter-bench.png";
        picture().save(QString::fromStdString(path.string()), "png");
        return path;
    }();
    return file;
}

std::vector<std::string> ffmpegCommand(const Case& c, int frames)
{
    // Converted once before the loop, as ours holds the picture in its working format.
    const std::string graph
        = std::string("format=") + c.peerFormat + ",loop=loop=-1:size=1,setpts=N/30/TB," + c.peerFilter;
    return { "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-i", pictureFile().string(), "-vf", graph,
        "-frames:v", std::to_string(frames), "-f", "null", "-" };
}

// The picture in the working format, every channel a 16-bit float, made once for all rows.
const Media::ResourceBuffer& workingPicture()
{
    static Bench::GpuServices gpu;
    static const auto source = [] {
        const QImage rgba = picture();
        std::vector<uint16_t> halves;
        halves.reserve(size_t { width } * height * 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = rgba.pixel(x, y);
                for (int channel : { qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel) })
                    halves.push_back(toHalf(static_cast<float>(channel) / 255));
            }
        auto buffer = std::make_unique<Media::ResourceBuffer>(width, height);
        buffer->createTexture2D(halves.data(), width * 8);
        return buffer;
    }();
    return *source;
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double fps = 0;
    // CPU time of all our threads (the software GPU's among them) per frame: on a machine
    // busy with other work it moves far less than the frame rate.
    double cpuMsPerFrame = 0;
};

using Draw = std::function<std::unique_ptr<Media::ResourceBuffer>()>;

// The wall and CPU time of one frame of draw, waited for until the GPU has drawn it.
struct FrameClock {
    double seconds = 0;
    double cpu = 0;

    void time(const Draw& draw)
    {
        const double cpuStart = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        auto result = draw();
        Platform::Gpu::Fence::place()->wait();
        benchmark::DoNotOptimize(result);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += cpuSeconds() - cpuStart;
    }

    Timing per(double frames) const { return { frames / seconds, cpu * 1000 / frames }; }
};

// The first call of a draw compiles its shaders: it is not timed.
void warmUp(const Draw& draw)
{
    benchmark::DoNotOptimize(draw());
    Platform::Gpu::Fence::place()->wait();
}

// Frames per second of draw, one call per iteration.
Timing timeFrames(benchmark::State& state, const Draw& draw)
{
    warmUp(draw);
    FrameClock clock;
    for (auto _ : state)
        clock.time(draw);
    return clock.per(static_cast<double>(state.iterations()));
}

// The floors: one pass that only reads the picture and writes it, in the two forms a
// filter takes. The filters run working-format pictures as compute passes of
// PixelRows.hlsli, which cost the software GPU about half a fragment pass: the compute
// copy is their floor, the fragment copy is shown beside it.
std::unique_ptr<Media::ResourceBuffer> drawnCopy()
{
    // The picture first: it starts the GPU services the shader set needs.
    const Media::ResourceBuffer& source = workingPicture();
    auto& copy = System::Singleton<Shader::ShaderSet>::getInstance().copy;
    return Effect::FilterPass::drawWith("Bench::drawnCopy", copy, source, width, height, {}, {});
}

std::unique_ptr<Media::ResourceBuffer> computedCopy()
{
    const Media::ResourceBuffer& source = workingPicture();
    static Media::ComputeShader copy = [] {
        // Compiled as if it lay beside the filters' shared row shader, which it includes.
        Media::ComputeShader shader;
        shader.compileFromMemory(VETREL2_SOURCE_TREE "/src/builtin/common/CopyRows.cs.hlsl",
            "#include \"PixelRows.hlsli\"\nfloat4 pixelAt(int2 p) { return source[p]; }\n", "main");
        return shader;
    }();
    return Effect::FilterPass::computeRows("Bench::computedCopy", copy, source, width, height, {});
}

struct Floor {
    const char* name;
    Draw draw;
};

const Floor floors[] = {
    { "床 / one compute copy pass", computedCopy },
    { "床 / one fragment copy pass", drawnCopy },
};

// draw and the floors, a frame of each in turn per iteration.
struct FloorTiming {
    Timing ours;
    Timing floor[std::size(floors)];
};

FloorTiming timeBesideFloors(benchmark::State& state, const Draw& draw)
{
    for (const Floor& floor : floors)
        warmUp(floor.draw);
    warmUp(draw);
    FrameClock ours, floor[std::size(floors)];
    bool filterFirst = false;
    for (auto _ : state) {
        // The fragment floor, then the compute floor and the filter one before the other
        // in turns: a compute pass right after a fragment pass wakes the compute threads
        // and pays for it, so neither of the two always does.
        floor[1].time(floors[1].draw);
        if (filterFirst)
            ours.time(draw);
        floor[0].time(floors[0].draw);
        if (!filterFirst)
            ours.time(draw);
        filterFirst = !filterFirst;
    }
    const auto frames = static_cast<double>(state.iterations());
    FloorTiming timing { ours.per(frames), {} };
    for (size_t i = 0; i < std::size(floors); ++i)
        timing.floor[i] = floor[i].per(frames);
    return timing;
}

void floorFrame(benchmark::State& state, const Floor& floor)
{
    if (!Bench::gpuOrSkip(state))
        return;
    const Timing timing = timeFrames(state, floor.draw);
    state.counters["fps"] = timing.fps;
    state.counters["cpu_ms"] = timing.cpuMsPerFrame;
    std::printf("%-32s ours %7.1f fps %6.2f cpu ms (one pass reading and writing the picture, nothing else)\n",
        floor.name, timing.fps, timing.cpuMsPerFrame);
}

// ffmpeg's figures from the difference of a short run and a long one. The fastest
// filters take well under a millisecond a frame, so a hundred frames drown in the
// noise of starting the program: the long run grows until its extra frames take about a
// second.
Bench::FrameFigures peerFigures(const Case& c)
{
    constexpr int few = 10, most = 20000;
    int many = 110;
    for (;;) {
        const Bench::FrameFigures figures
            = Bench::measurePeer([&](int count) { return ffmpegCommand(c, count); }, few, many);
        if (many >= most || (figures.valid && (many - few) / figures.fps >= 0.5))
            return figures;
        many = std::min(most, figures.valid ? few + static_cast<int>(figures.fps) : many * 4);
    }
}

// One filter over the picture per iteration, until the GPU has drawn it.
void filterFrame(benchmark::State& state, const Case& c)
{
    if (!Bench::gpuOrSkip(state))
        return;
    const Media::ResourceBuffer& source = workingPicture();
    const auto filter = c.make();
    filter->createCommonResource();
    Effect::ObjectFrames frames;
    Effect::VideoContext context;
    context.object = &frames;
    context.sceneWidth = width;
    context.sceneHeight = height;
    const FloorTiming timing = timeBesideFloors(state, [&] { return filter->filterVideo(context, source.share()); });
    const double ours = timing.ours.fps;
    state.counters["fps"] = ours;
    state.counters["cpu_ms"] = timing.ours.cpuMsPerFrame;
    // Below 1 the filter costs more than a bare pass; how far it can get towards ffmpeg
    // without a cheaper pass shows in floor / ffmpeg.
    const Timing& floor = timing.floor[0];
    const double ofFloor = ours / floor.fps;
    state.counters["of_floor"] = ofFloor;
    state.counters["floor_cpu_ms"] = floor.cpuMsPerFrame;
    state.counters["of_fragment_floor"] = ours / timing.floor[1].fps;
    std::printf("%-32s ours %7.1f fps %6.2f cpu ms; compute floor beside it %7.1f fps %6.2f cpu ms: %.2f of it "
                "(goal >= 0.77, within 1.3x: %s); %.2f of the fragment floor (%.2f cpu ms)\n",
        c.name, ours, timing.ours.cpuMsPerFrame, floor.fps, floor.cpuMsPerFrame, ofFloor,
        ofFloor >= 1 / 1.3 ? "met" : "NOT met", ours / timing.floor[1].fps, timing.floor[1].cpuMsPerFrame);
    if (std::getenv("FILTER_BENCH_NO_PEER"))
        return;
    const Bench::FrameFigures peer = peerFigures(c);
    if (!peer.valid) {
        std::printf("%s: ffmpeg not run (is it installed? scripts/bench installs it)\n", c.name);
        return;
    }
    state.counters["ffmpeg_fps"] = peer.fps;
    state.counters["ffmpeg_cpu_ms"] = peer.cpuMsPerFrame;
    state.counters["ratio"] = ours / peer.fps;
    std::printf("%-32s ffmpeg %7.1f fps %6.2f cpu ms, ours/ffmpeg %.2fx (goal >= 1.0x: %s)\n", c.name, peer.fps,
        peer.cpuMsPerFrame, ours / peer.fps, ours >= peer.fps ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv)
{
    for (const Floor& floor : floors)
        benchmark::RegisterBenchmark(floor.name, [&floor](benchmark::State& state) { floorFrame(state, floor); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(30);
    for (const Case& c : cases())
        benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& state) { filterFrame(state, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(30);
    return Bench::runBenchmarks(argc, argv, [] {
        std::error_code ignored;
        std::filesystem::remove(pictureFile(), ignored);
    });
}
