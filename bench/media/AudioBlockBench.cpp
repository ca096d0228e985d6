// Throughput of the audio block operations on one second of 48 kHz stereo.
#include <benchmark/benchmark.h>

#include <cstring>

#include "media/AudioBlockBuffer.h"
#include "media/RawAudioBuffer.h"
#include "media/RawAudioData.h"

namespace {

constexpr int oneSecond = 48000;

// The left channel is a ramp of 200 samples repeated 240 times: i = 0 gives -1.0, i = 199 gives
// 0.99, then it starts over. The right is its negative, from 1.0 down to -0.99.
Media::AudioBuffer filledBlock()
{
    Media::AudioBuffer block;
    block.resize(oneSecond, 2);
    for (int i = 0; i < oneSecond; ++i) {
        block.left()[i] = static_cast<float>(i % 200) / 100.0f - 1.0f;
        block.right()[i] = -block.left()[i];
    }
    return block;
}

void mixAdd(benchmark::State& state)
{
    const auto source = filledBlock();
    auto destination = filledBlock();
    for (auto _ : state) {
        destination.mixAdd(source, 0.5f, 0.25f);
        benchmark::DoNotOptimize(destination.left());
    }
    // An item is one stereo frame, not one channel's sample, so an iteration counts 48000.
    state.SetItemsProcessed(state.iterations() * oneSecond);
}
BENCHMARK(mixAdd);

void convertToPcm16(benchmark::State& state)
{
    const auto block = filledBlock();
    Media::RawAudioBuffer raw;
    raw.formatTag = 1;
    raw.bitsPerSample = 16;
    raw.channels = 2;
    // 2 channels of 2 bytes each, so it changes with the two fields above.
    raw.blockAlign = 4;
    for (auto _ : state) {
        block.convertTo(raw);
        benchmark::DoNotOptimize(raw.bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * oneSecond);
}
BENCHMARK(convertToPcm16);

void decodePcm16(benchmark::State& state)
{
    Media::RawAudioData raw;
    raw.formatTag = 1;
    raw.bitsPerSample = 16;
    raw.channels = 2;
    raw.bytes.allocMemory(oneSecond * 4);
    // Every 16-bit sample becomes 0x3535 = 13621, whichever the byte order.
    std::memset(raw.bytes.data(), 0x35, raw.bytes.size());
    for (auto _ : state) {
        // Built inside the loop, so the block's construction and destruction are timed too.
        Media::AudioBlockBuffer block(raw);
        benchmark::DoNotOptimize(block.left());
    }
    state.SetItemsProcessed(state.iterations() * oneSecond);
}
BENCHMARK(decodePcm16);

} // namespace
