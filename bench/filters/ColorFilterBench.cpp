// Each colour and key filter on one 1920 × 1080 picture, timed on the GPU until it has
// finished, and ffmpeg's nearest filter on the same picture in the same run: the
// picture decoded once and converted once into the filter's own pixel format, then the
// filter alone run on every frame, to a null output. Ours reads the picture from the
// working format (16-bit float RGBA) and writes a new image of it each frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "FiveLayerScene.h"
#include "PeerRun.h"
#include "builtin/ChromaKeyFilter.h"
#include "builtin/ColorChangeFilter.h"
#include "builtin/ColorFilter.h"
#include "builtin/ColorKeyFilter.h"
#include "builtin/ColorShiftFilter.h"
#include "builtin/GradationFilter.h"
#include "builtin/LuminanceKeyFilter.h"
#include "builtin/MonochromeFilter.h"
#include "effect/context/VideoContext.h"
#include "media/ResourceBuffer.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"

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
    // ffmpeg's pixel format for its filter, and the filter.
    const char* peerFormat;
    const char* peerFilter;
};

// A 16-bit float of a value in 0..1 (truncated; values below 2^-14 become 0).
uint16_t toHalf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int exponent = static_cast<int>((bits >> 23) & 0xff) - 127 + 15;
    if (value <= 0 || exponent <= 0)
        return 0;
    return static_cast<uint16_t>((exponent << 10) | ((bits & 0x7fffff) >> 13));
}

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
            "gbrp", "eq=brightness=0.1:contrast=1.2:saturation=1.3" },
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
            "gbrp", "selectivecolor=greens=0 0.5 -0.5 0" },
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

// One filter over the picture per iteration, until the GPU has drawn it.
void filterFrame(benchmark::State& state, const Case& c)
{
    std::string reason;
    if (!Platform::Gpu::Device::available(&reason)) {
        state.SkipWithError(("no GPU device: " + reason).c_str());
        return;
    }
    static Bench::GpuServices gpu;
    const QImage rgba = picture();
    // The picture in the working format, every channel a 16-bit float.
    std::vector<uint16_t> halves;
    halves.reserve(size_t { width } * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = rgba.pixel(x, y);
            for (int channel : { qRed(pixel), qGreen(pixel), qBlue(pixel), qAlpha(pixel) })
                halves.push_back(toHalf(static_cast<float>(channel) / 255));
        }
    Media::ResourceBuffer source(width, height);
    source.createTexture2D(halves.data(), width * 8);
    const auto filter = c.make();
    filter->createCommonResource();
    Effect::ObjectFrames frames;
    Effect::VideoContext context;
    context.object = &frames;
    context.sceneWidth = width;
    context.sceneHeight = height;
    benchmark::DoNotOptimize(filter->filterVideo(context, source.share())); // compiles the shaders
    Platform::Gpu::Context::current().finish();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto result = filter->filterVideo(context, source.share());
        Platform::Gpu::Context::current().finish();
        benchmark::DoNotOptimize(result);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double ours = static_cast<double>(state.iterations()) / seconds;
    const Bench::FrameFigures peer = Bench::measurePeer([&](int count) { return ffmpegCommand(c, count); }, 10, 110);
    state.counters["fps"] = ours;
    if (!peer.valid) {
        std::printf("%s: ffmpeg not run (is it installed? scripts/bench installs it)\n", c.name);
        return;
    }
    state.counters["ffmpeg_fps"] = peer.fps;
    state.counters["ratio"] = ours / peer.fps;
    std::printf("%-32s ours %7.1f fps, ffmpeg %7.1f fps, ours/ffmpeg %.2fx (goal >= 1.0x: %s)\n", c.name, ours,
        peer.fps, ours / peer.fps, ours >= peer.fps ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv)
{
    for (const Case& c : cases())
        benchmark::RegisterBenchmark(c.name, [&c](benchmark::State& state) { filterFrame(state, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(30);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove(pictureFile(), ignored);
    return 0;
}
