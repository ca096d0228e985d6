// Frames per second of one 1920 x 1080 full-screen pass in the working format, and
// of reading one frame back as 8-bit RGBA (converted on the GPU first).
// The skip helper sits beside the render benchmarks.
#include "../render/GpuOrSkip.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Fence.h"
#include "platform/gpu/Shader.h"
#include "platform/gpu/ShaderCompiler.h"
#include "platform/gpu/Texture.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Platform::Gpu;

namespace {

constexpr uint32_t width = 1920, height = 1080;

std::shared_ptr<Shader> compile(const char* source, ShaderStage stage)
{
    ShaderCompiler::Options options;
    options.stage = stage;
    const auto words = ShaderCompiler::compile(source, options);
    return Shader::create(stage, words.data(), words.size());
}

struct Pass {
    std::shared_ptr<Shader> vertex = compile(R"(
float4 main(uint id : SV_VertexID) : SV_Position {
    float2 uv = float2(id & 1, id >> 1);
    return float4(uv.x * 2 - 1, 1 - uv.y * 2, 0, 1);
})",
        ShaderStage::Vertex);
    // A typical image pass: read the source, blend a tint over it.
    std::shared_ptr<Shader> pixel = compile(R"(
Texture2D source : register(t0);
float4 main(float4 pos : SV_Position) : SV_Target {
    float4 c = source.Load(int3(pos.xy, 0));
    return float4(c.rgb * 0.75 + float3(0.1, 0.05, 0.2) * c.a, c.a);
})",
        ShaderStage::Pixel);
    std::shared_ptr<Texture> source = Texture::create({ width, height, Format::RGBA16F, true, false });
    std::shared_ptr<Texture> target = Texture::create({ width, height, Format::RGBA16F, true, false });

    Pass()
    {
        const float colour[4] = { 0.5f, 0.25f, 0.125f, 1 };
        Context::current().clear(source, colour);
    }

    void draw()
    {
        auto& context = Context::current();
        context.setRenderTarget(target);
        context.setVertexShader(vertex);
        context.setPixelShader(pixel);
        context.setTexture(0, source);
        context.setBlendState(nullptr);
        context.setTopology(Topology::TriangleStrip);
        context.draw(4);
    }
};

void fullScreenPass(benchmark::State& state)
{
    if (!Bench::gpuOrSkip(state))
        return;
    Pass pass;
    for (auto _ : state) {
        pass.draw();
        Fence::place()->wait();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(fullScreenPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The layer's own read-back: the conversion pass into an 8-bit target, then the read.
// bench/media times the preview's path, which adds the copy into the preview image.
void readbackRgba8(benchmark::State& state)
{
    if (!Bench::gpuOrSkip(state))
        return;
    Pass pass;
    pass.draw();
    std::vector<uint8_t> frame(size_t { width } * height * 4);
    for (auto _ : state) {
        Context::current().readRgba8(pass.target, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(readbackRgba8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
