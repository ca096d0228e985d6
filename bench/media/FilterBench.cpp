/*
 * Makes the test picture for our filters and for ffmpeg from one channel function, times a filter
 * on it and reports the two rates side by side. The duration timeFilter returns goes to reportPeer
 * or reportAlone, which divide the state's iteration count by it, so both belong after the timed
 * loop of the same state.
 */
#include "FilterBench.h"

#include <cstdio>

#include "media/ResourceBuffer.h"
#include "platform/gpu/Fence.h"

namespace Bench {

// The gradients are scaled to the full-HD size, so a smaller picture gets only their start: at 640
// wide, red ends at 639 * 255 / 1920 = 84.
uint8_t detailChannel(uint32_t x, uint32_t y, int c)
{
    switch (c) {
    case 0:
        return uint8_t(x * 255 / frameWidth);
    case 1:
        return uint8_t(y * 255 / frameHeight);
    case 2:
        // The cast keeps the low byte: x = 64, y = 0 gives 8 * 37 = 296, stored as 40.
        return uint8_t(((x / 8) ^ (y / 8)) * 37);
    default:
        return uint8_t(192 + (x + y) % 64);
    }
}

uint8_t opaqueDetailChannel(uint32_t x, uint32_t y, int c) { return c == 3 ? 255 : detailChannel(x, y, c); }

std::unique_ptr<Media::ResourceBuffer> frameOf(Channel channel)
{
    return syntheticFrame(frameWidth, frameHeight, channel);
}

std::filesystem::path planarFrameOf(const std::string& name, Channel channel, int planes)
{
    return writePlanarFrame(name, frameWidth, frameHeight, channel, planes);
}

std::vector<std::string> peerReading(const std::string& format, const std::filesystem::path& input)
{
    // Raw video has no header, so format, size and rate must stand before -i. The caller has to
    // add a frame limit, as the input never ends.
    return { "ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-stream_loop", "-1", "-f", "rawvideo",
        "-pix_fmt", format, "-s", std::to_string(frameWidth) + "x" + std::to_string(frameHeight), "-framerate", "30",
        "-i", input.string() };
}

std::chrono::steady_clock::duration timeFilter(benchmark::State& state, const Media::ResourceBuffer& source,
    const Filtering& filter, const std::function<void()>& between)
{
    filter(source.clone());
    Platform::Gpu::Fence::place()->wait();
    std::chrono::steady_clock::duration spent {};
    for (auto _ : state) {
        state.PauseTiming();
        auto image = source.clone();
        // Lets the GPU finish the copy here, or its cost would fall into the filter's time.
        Platform::Gpu::Fence::place()->wait();
        if (between)
            between();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        image = filter(std::move(image));
        // Drawing calls can return before the GPU is done, so the clock is read only after this
        // wait.
        Platform::Gpu::Fence::place()->wait();
        spent += std::chrono::steady_clock::now() - start;
    }
    return spent;
}

namespace {

double ourRate(const benchmark::State& state, std::chrono::steady_clock::duration spent)
{
    return double(state.iterations()) / std::chrono::duration<double>(spent).count();
}

} // namespace

void reportAlone(benchmark::State& state, const std::string& name, std::chrono::steady_clock::duration spent)
{
    std::printf("%s: vetrel2 %.1f fps (no ffmpeg counterpart)\n", name.c_str(), ourRate(state, spent));
}

void reportPeer(benchmark::State& state, const std::string& name, std::chrono::steady_clock::duration spent,
    const FrameFigures& peer, const std::string& peerName, const std::string& note)
{
    // Leaves before any counter is set, so such a run shows no ratio and our own rate is not
    // printed either.
    if (!peer.valid) {
        std::fprintf(stderr, "%s: ffmpeg did not run; its figures are left out\n", name.c_str());
        return;
    }
    const double ours = ourRate(state, spent);
    state.counters["ffmpeg_fps"] = peer.fps;
    state.counters["ffmpeg_cpu_ms"] = peer.cpuMsPerFrame;
    state.counters["ratio"] = ours / peer.fps;
    std::printf("%s: vetrel2 %.1f fps, ffmpeg %s %.1f fps, ratio %.2f%s\n", name.c_str(), ours, peerName.c_str(),
        peer.fps, ours / peer.fps, note.empty() ? "" : (" (" + note + ")").c_str());
}

} // namespace Bench
