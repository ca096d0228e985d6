// What the filter benchmarks share: their full-HD frame of detail, the timed run of a
// filter on a fresh copy of it, and the rate set beside the peer's.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrameFigures.h"
#include "SyntheticFrame.h"

namespace Media {
class ResourceBuffer;
}

namespace Bench {

constexpr uint32_t frameWidth = 1920;
constexpr uint32_t frameHeight = 1080;

// Detail everywhere: gradients across and down, a pattern of 8-pixel blocks, and a soft
// alpha.
uint8_t detailChannel(uint32_t x, uint32_t y, int c);
// The same detail, opaque.
uint8_t opaqueDetailChannel(uint32_t x, uint32_t y, int c);

// The start of ffmpeg's command reading the frame as raw video of pixel format format from
// the file input, looped without end at 30 frames a second; the graph and output follow.
std::vector<std::string> peerReading(const std::string& format, const std::filesystem::path& input);

// The picture of the channel function at the benchmarks' size: as our working image, and
// as ffmpeg's planar raw input (see writePlanarFrame) in the temporary folder under name.
std::unique_ptr<Media::ResourceBuffer> frameOf(Channel channel);
std::filesystem::path planarFrameOf(const std::string& name, Channel channel, int planes = 4);

using Filtering = std::function<std::unique_ptr<Media::ResourceBuffer>(std::unique_ptr<Media::ResourceBuffer>)>;

// Runs filter once untimed (the first run compiles the programs it draws with), then on a
// fresh copy of source each iteration, the copy and between (where given) untimed. Returns
// the time the filter took, the GPU's finishing included: the rate beside a peer's.
std::chrono::steady_clock::duration timeFilter(benchmark::State& state, const Media::ResourceBuffer& source,
    const Filtering& filter, const std::function<void()>& between = {});

// Our frame rate over the time spent: the counters beside the peer's and a printed line
// ending in note where there is one; a peer that did not run is said on stderr.
void reportPeer(benchmark::State& state, const std::string& name, std::chrono::steady_clock::duration spent,
    const FrameFigures& peer, const std::string& peerName, const std::string& note = {});

// Our frame rate over the time spent, printed alone where there is nothing to set it beside.
void reportAlone(benchmark::State& state, const std::string& name, std::chrono::steady_clock::duration spent);

} // namespace Bench
