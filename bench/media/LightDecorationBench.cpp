// The light and decoration filters on a 1920 × 1080 frame, each next to the nearest
// ffmpeg graph on the same frame, with the ratio of the rates (ours over ffmpeg's).
// The graphs do no more than the filter: a drop shadow as a coloured silhouette blurred
// with the same box passes and laid under the frame, the edges as Prewitt gradients of
// the colour planes, the glow as a threshold, the same blurs and additions, the border
// as a blurred silhouette under the frame (ours sums a weighted 11 × 11 neighbourhood
// from row sums), the diffused light as a blur and a lighten blend, the bloom as a
// threshold blurred at its four ranges on images grown as ours grow and added to the
// grown frame, the frame line as the frame padded with the band's colour. The flash (a
// zoom blur), the light and the bevel have no counterpart in ffmpeg: their rows give our
// rate alone. ffmpeg reads the frame as raw planes from a file looped in memory, and its
// rate is taken from two runs of different lengths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "builtin/blur/BloomFilter.h"
#include "builtin/blur/DiffusionFilter.h"
#include "builtin/blur/FlashFilter.h"
#include "builtin/blur/GlowFilter.h"
#include "builtin/blur/LightFilter.h"
#include "builtin/color/EdgeFilter.h"
#include "builtin/decoration/BevelFilter.h"
#include "builtin/decoration/BorderFilter.h"
#include "builtin/decoration/DropShadowFilter.h"
#include "builtin/decoration/FrameLineFilter.h"
#include "effect/context/VideoContext.h"
#include "media/ImageBuffer.h"
#include "media/ResourceBuffer.h"
#include "platform/gpu/Context.h"

namespace {

using Bench::frameHeight;
using Bench::frameWidth;

// A title-like frame: gradients and a pattern inside a rounded opaque area with a soft
// edge, transparent around it, and bright spots for the light filters.
uint8_t channel(uint32_t x, uint32_t y, int c)
{
    const int dx = std::max(0, std::abs(int(x) - int(frameWidth / 2)) - 700);
    const int dy = std::max(0, std::abs(int(y) - int(frameHeight / 2)) - 300);
    const int edge = dx * dx + dy * dy;
    const uint8_t alpha = edge < 100 * 100 ? 255 : edge < 110 * 110 ? 128 : 0;
    const bool spot = ((x / 64) + (y / 64)) % 7 == 0;
    uint32_t v = 0;
    switch (c) {
    case 0:
        v = spot ? 255 : x * 255 / frameWidth;
        break;
    case 1:
        v = spot ? 255 : y * 255 / frameHeight;
        break;
    case 2:
        v = spot ? 255 : ((x / 8) ^ (y / 8)) * 37 % 256;
        break;
    default:
        return alpha;
    }
    return uint8_t(v * alpha / 255);
}

std::string boxblur(int radius, int power)
{
    const std::string r = std::to_string(radius), p = std::to_string(power);
    return "boxblur=luma_radius=" + r + ":luma_power=" + p + ":chroma_radius=" + r + ":chroma_power=" + p
        + ":alpha_radius=" + r + ":alpha_power=" + p;
}

std::string bloomGraph()
{
    const auto grown = [](int r) {
        const std::string g = std::to_string(r);
        return "pad=iw+" + std::to_string(2 * r) + ":ih+" + std::to_string(2 * r) + ":" + g + ":" + g
            + ":color=black@0";
    };
    std::string graph = "split[o][m];[m]lutrgb=r='max(val-204,0)*1.25':g='max(val-204,0)*1.25':b='max(val-204,0)*"
                        "1.25',split=4[m0][m1][m2][m3]";
    const int ranges[] = { 250, 125, 62, 31 };
    for (int i = 0; i < 4; ++i) {
        const int r = ranges[i], back = 250 - r;
        graph += ";[m" + std::to_string(i) + "]" + grown(r) + "," + boxblur(r / 2, 2);
        if (back > 0)
            graph += "," + grown(back);
        graph += "[g" + std::to_string(i) + "]";
    }
    return graph + ";[o]" + grown(250) + "[f];[f][g0]blend=all_mode=addition[s0];[s0][g1]blend=all_mode=addition[s1];"
        + "[s1][g2]blend=all_mode=addition[s2];[s2][g3]blend=all_mode=addition";
}

struct Case {
    const char* name;
    std::function<std::shared_ptr<Effect::EffectBase>()> make;
    std::string graph;
    // Frames of ffmpeg's longer run: a quick graph needs more to stand out from start-up.
    int peerFrames = 45;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> list = {
        // Default drop shadow: the silhouette at 40 %, blurred by 10 (two passes of 5 per axis).
        { "drop shadow", [] { return std::make_shared<Effect::DropShadowFilter>(); },
            "split[o][s];[s]colorchannelmixer=rr=0:gg=0:bb=0:aa=0.4," + boxblur(5, 2) + "[b];[b][o]overlay=x=40:y=0" },
        { "edge extraction", [] { return std::make_shared<Effect::EdgeFilter>(); }, "prewitt=planes=7" },
        // The soft glow of spread 50: blur 25 (two passes of 13 and 12), then once more by 25.
        { "glow (soft)",
            [] {
                auto glow = std::make_shared<Effect::GlowFilter>();
                glow->shape.value = Effect::GlowFilter::shapeSoft;
                return glow;
            },
            "split[o][l];[l]lutrgb=r='max(val-204,0)*5':g='max(val-204,0)*5':b='max(val-204,0)*5'," + boxblur(13, 2)
                + ",split[g1][g2];[g2]" + boxblur(25, 1)
                + "[g3];[g1][g3]blend=all_mode=addition[g];[o][g]blend="
                  "all_mode=addition" },
        { "border", [] { return std::make_shared<Effect::BorderFilter>(); },
            "split[o][s];[s]colorchannelmixer=rr=0:gg=0:bb=0:ra=1:ga=1:ba=1," + boxblur(5, 1) + "[b];[b][o]overlay" },
        // Spread 12: two box passes of 6 per axis, then the lighter of blur and frame.
        { "diffused light", [] { return std::make_shared<Effect::DiffusionFilter>(); },
            "split[o][b];[b]" + boxblur(6, 2) + "[bb];[o][bb]blend=all_mode=lighten" },
        // Default bloom: the parts above 80 % brightness at 1.25, blurred by 250, 125, 62 and
        // 31 (two box passes of half the range per axis), each on the mask grown by its
        // range, added centred onto the frame grown by 250 on every side.
        { "bloom", [] { return std::make_shared<Effect::BloomFilter>(); }, bloomGraph() },
        // Default frame line: a white band 10 wide around the frame.
        { "frame line", [] { return std::make_shared<Effect::FrameLineFilter>(); }, "pad=iw+20:ih+20:10:10:color=white",
            600 },
        { "flash", [] { return std::make_shared<Effect::FlashFilter>(); }, "" },
        { "light", [] { return std::make_shared<Effect::LightFilter>(); }, "" },
        { "bevel", [] { return std::make_shared<Effect::BevelFilter>(); }, "" },
    };
    return list;
}

Bench::FrameFigures ffmpegGraph(size_t index)
{
    static std::map<size_t, Bench::FrameFigures> measured;
    if (auto found = measured.find(index); found != measured.end())
        return found->second;
    static const std::filesystem::path input = Bench::planarFrameOf("vetrel2-light-frame.gbrap", channel);
    const auto command = [&](int frames) {
        auto arguments = Bench::peerReading("gbrap", input);
        arguments.insert(arguments.end(),
            { "-filter_complex", cases()[index].graph, "-frames:v", std::to_string(frames), "-f", "null", "-" });
        return arguments;
    };
    return measured[index] = Bench::measurePeer(command, 5, cases()[index].peerFrames);
}

void lightDecoration(benchmark::State& state)
{
    if (!Bench::haveGpu(state))
        return;
    const auto index = size_t(state.range(0));
    const Case& c = cases()[index];
    const auto filter = c.make();
    filter->createCommonResource();
    const auto source = Bench::frameOf(channel);
    Effect::VideoContext section;
    const auto filtering = Bench::timeFilter(state, *source,
        [&](std::unique_ptr<Media::ResourceBuffer> image) { return filter->filterVideo(section, std::move(image)); });
    Bench::countFrames(state);
    state.SetLabel(c.name);
    if (c.graph.empty())
        Bench::reportAlone(state, c.name, filtering);
    else
        Bench::reportPeer(state, c.name, filtering, ffmpegGraph(index), "graph");
}
BENCHMARK(lightDecoration)->DenseRange(0, 9)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
