// Speed of the GPU frame paths at 1920 × 1080: reading a finished frame back for the
// preview, an export and a packed 4:2:2 file, uploading a working-format frame and a
// packed 4:2:2 movie frame, resizing, a separable blur and the blend composite of one
// layer over the frame.
#include <benchmark/benchmark.h>

#include "GpuBench.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "media/BlendStateList.h"
#include "media/ConstantBuffer.h"
#include "media/Direct3DService.h"
#include "media/ImageBuffer.h"
#include "media/ImageBufferPool.h"
#include "media/LockedImage.h"
#include "media/RasterizerStateList.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Fence.h"

namespace {

constexpr uint32_t frameWidth = 1920;
constexpr uint32_t frameHeight = 1080;

using Bench::countFrames;
using Bench::haveGpu;

// A finished frame of one colour in that format (the working format when none is
// given), as the render hands it over.
std::unique_ptr<Media::RenderBuffer> finishedFrame(std::optional<Media::PixelFormat> format = std::nullopt)
{
    auto frame = format ? std::make_unique<Media::RenderBuffer>(*format) : std::make_unique<Media::RenderBuffer>();
    frame->createTexture2D(frameWidth, frameHeight);
    const float color[4] = { 0.2f, 0.4f, 0.6f, 1 };
    Platform::Gpu::Context::current().clear(frame->getTexture(), color);
    return frame;
}

// One finished working-format frame read back into the preview image as the program
// does it: the GPU layer's 8-bit read-back (bench/gpu times that alone), then the copy
// into the preview image under its lock.
void previewReadBack(benchmark::State& state)
{
    if (!haveGpu(state))
        return;
    const auto frame = finishedFrame();
    Media::LockedImage preview;
    for (auto _ : state) {
        preview.copyFromRenderBuffer(*frame);
        benchmark::DoNotOptimize(preview.image.pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frameWidth * frameHeight * 4);
    countFrames(state);
}
BENCHMARK(previewReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// A finished frame read back into the rows an uncompressed 24-bit export file stores, from
// buffers that come back for the next frame as the export's do: 0 through B8G8R8X8 pixels
// copied into the rows afterwards (the former way), 1 converted straight into the rows.
void exportReadBack(benchmark::State& state)
{
    if (!haveGpu(state))
        return;
    const auto frame = finishedFrame();
    Media::ImageBufferPool pool;
    Media::BitmapHeader header;
    Media::ImageBuffer::getBitmapInfoHeader(header, Media::PixelFormat::bgr8Bitmap, frameWidth, frameHeight);
    std::vector<uint8_t> rows(header.sizeImage);
    const bool straight = state.range(0) != 0;
    for (auto _ : state) {
        if (straight) {
            auto image = frame->copyToImageBuffer(Media::PixelFormat::bgr8Bitmap, false, &pool);
            benchmark::DoNotOptimize(image->pixels.data());
        } else {
            frame->copyToImageBuffer(Media::PixelFormat::bgrx8Unorm, false, &pool)->copyToBitmap(header, rows.data());
            benchmark::DoNotOptimize(rows.data());
        }
    }
    countFrames(state);
}
BENCHMARK(exportReadBack)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->UseRealTime();

// A finished frame read back as packed 4:2:2 YUV, as an export to a YUY2 file or an
// output plug-in asking for it takes each frame: one pass that writes the pairs of
// pixels, read back into the image's rows.
void yuy2ReadBack(benchmark::State& state)
{
    if (!haveGpu(state))
        return;
    const auto frame = finishedFrame();
    for (auto _ : state) {
        auto image = frame->copyToImageBuffer(Media::PixelFormat::yuy2, false);
        benchmark::DoNotOptimize(image->pixels.data());
    }
    countFrames(state);
}
BENCHMARK(yuy2ReadBack)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->UseRealTime();

// A decoded packed 4:2:2 movie frame into the working format, as a movie object takes
// each frame: its pairs of pixels uploaded and converted in one pass.
void yuy2Upload(benchmark::State& state)
{
    if (!haveGpu(state))
        return;
    const auto image = Media::ImageBuffer::create(Media::PixelFormat::yuy2, frameWidth, frameHeight);
    for (uint32_t y = 0; y < frameHeight; ++y)
        for (uint32_t x = 0; x < frameWidth / 2; ++x) {
            uint8_t* pair = image->row(y) + x * 4;
            pair[0] = uint8_t(16 + (x * 2) % 220);
            pair[1] = uint8_t(128 + y % 64);
            pair[2] = uint8_t(16 + (x * 2 + 1) % 220);
            pair[3] = uint8_t(128 - y % 64);
        }
    for (auto _ : state) {
        Media::ResourceBuffer buffer(*image, Media::ColorInfo {});
        Platform::Gpu::Fence::place()->wait();
    }
    countFrames(state);
}
BENCHMARK(yuy2Upload)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->UseRealTime();

// An 8-bit RGBA frame read back in its own format.
void rgbaReadBack(benchmark::State& state)
{
    if (!haveGpu(state))
        return;
    const auto frame = finishedFrame(Media::PixelFormat::rgba8Unorm);
    for (auto _ : state) {
        auto image = frame->readToImageBuffer();
        benchmark::DoNotOptimize(image->pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frameWidth * frameHeight * 4);
    countFrames(state);
}
BENCHMARK(rgbaReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// A decoded working-format frame uploaded into a resource buffer.
void workingUpload(benchmark::State& state)
{
    if (!haveGpu(state))
        return;
    const auto image = Media::ImageBuffer::create(Media::PixelFormat::rgba16Float, frameWidth, frameHeight);
    std::memset(image->pixels.data(), 0x3C, image->pixels.size());
    for (auto _ : state) {
        Media::ResourceBuffer buffer;
        buffer.uploadImageBuffer(*image);
        Platform::Gpu::Fence::place()->wait();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * image->pixels.size());
    countFrames(state);
}
BENCHMARK(workingUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

// One resize pass of a working-format frame into a target of width × height (arguments).
void resizePass(benchmark::State& state)
{
    if (!haveGpu(state))
        return;
    const auto targetWidth = uint32_t(state.range(0));
    const auto targetHeight = uint32_t(state.range(1));
    Media::ResourceBuffer source(frameWidth, frameHeight);
    source.clear(0.5f, 0.25f, 0.75f, 1);
    Media::ResourceBuffer target(targetWidth, targetHeight);
    const float inverseRatio[4]
        = { float(frameWidth) / float(targetWidth), float(frameHeight) / float(targetHeight), 0, 0 };
    Media::ConstantBufferCommon constants;
    constants.create(inverseRatio, sizeof(inverseRatio));
    for (auto _ : state) {
        Media::Direct3DService::get().bindPixelSampler0(source.samplerStateList->get(1)); // linear, clamped
        source.shaderSet->resize.drawTextures(target.getTexture(), { source.getTexture() }, &constants);
        Platform::Gpu::Fence::place()->wait();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * targetWidth * targetHeight);
    countFrames(state);
}
BENCHMARK(resizePass)
    ->Args({ 960, 540 })
    ->Args({ 1280, 720 })
    ->Args({ 3840, 2160 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A Gaussian blur along one axis (one pass of a separable blur): the texel and `radius`
// texels on each side, clamped at the edges. The weights come by multiplication: with
// g(i) = exp(-i² / 2σ²), g(i + 1) = g(i) · r^(2i + 1) where r = exp(-1 / 2σ²), so each
// tap costs two products instead of an exponential.
constexpr const char* blurSource = R"(
Texture2D source : register(t0);
cbuffer Constants : register(b0) { int2 axis; int radius; float sigma; };
float4 main(float4 pos : SV_Position) : SV_Target
{
    uint w, h;
    source.GetDimensions(w, h);
    int2 last = int2(w, h) - 1;
    int2 p = int2(pos.xy);
    float3 g;
    g.x = 1;
    g.y = exp(-0.5 / (sigma * sigma));
    g.z = g.y * g.y;
    float4 sum = source.Load(int3(p, 0));
    float total = 1;
    for (int i = 1; i <= radius; ++i) {
        g.xy *= g.yz;
        sum += (source.Load(int3(clamp(p + axis * i, int2(0, 0), last), 0))
              + source.Load(int3(clamp(p - axis * i, int2(0, 0), last), 0))) * g.x;
        total += 2 * g.x;
    }
    return sum / total;
}
)";

struct BlurConstants {
    int32_t axis[2];
    int32_t radius;
    float sigma;
};

// A working-format frame blurred with a radius (argument) in two passes, across the rows
// into a work buffer, then down the columns into the target; the shader is compiled
// at run time as script shaders are.
void separableBlur(benchmark::State& state)
{
    if (!haveGpu(state))
        return;
    const auto radius = int32_t(state.range(0));
    const float sigma = float(std::max(radius, 1)) / 3;
    Media::PixelShader blur;
    blur.compileFromMemory("blur", blurSource, "main");
    const BlurConstants across { { 1, 0 }, radius, sigma };
    const BlurConstants down { { 0, 1 }, radius, sigma };
    Media::ConstantBufferCommon acrossConstants, downConstants;
    acrossConstants.create(&across, sizeof(across));
    downConstants.create(&down, sizeof(down));
    Media::ResourceBuffer source(frameWidth, frameHeight);
    source.clear(0.5f, 0.25f, 0.75f, 1);
    const float white[4] = { 1, 1, 1, 1 };
    source.clearRect(white, 640, 360, 1280, 720);
    Media::ResourceBuffer rows(frameWidth, frameHeight);
    Media::ResourceBuffer target(frameWidth, frameHeight);
    for (auto _ : state) {
        blur.drawTextures(rows.getTexture(), { source.getTexture() }, &acrossConstants);
        blur.drawTextures(target.getTexture(), { rows.getTexture() }, &downConstants);
        Platform::Gpu::Fence::place()->wait();
    }
    countFrames(state);
}
BENCHMARK(separableBlur)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

struct CompositeConstants {
    int32_t blend;
    float alpha;
    int32_t pad[2];
};

// One layer composited over the frame by blend mode (first argument) with the "over"
// blend state. The shader reads the frame from a copy; with the second argument set,
// each frame makes that copy anew as an object's output draw does, otherwise the pass
// alone is timed.
void blendComposite(benchmark::State& state)
{
    if (!haveGpu(state))
        return;
    Media::RenderBuffer frame;
    frame.createTexture2D(frameWidth, frameHeight);
    const float background[4] = { 0.2f, 0.4f, 0.6f, 1 };
    auto& context = Platform::Gpu::Context::current();
    context.clear(frame.getTexture(), background);
    Media::ResourceBuffer layer(frameWidth, frameHeight);
    layer.clear(0.3f, 0.15f, 0.05f, 0.5f); // premultiplied
    const CompositeConstants values { int32_t(state.range(0)), 0.8f, { 0, 0 } };
    Media::ConstantBufferCommon constants;
    constants.create(&values, sizeof(values));
    auto& shaders = System::Singleton<Shader::ShaderSet>::getInstance();
    const auto* over = System::Singleton<Shader::BlendStateList>::getInstance().get(0);
    const bool copyEachFrame = state.range(1) != 0;
    auto frameCopy = frame.createResourceBuffer(true);
    for (auto _ : state) {
        if (copyEachFrame)
            frameCopy = frame.createResourceBuffer(true);
        shaders.blendComposite.drawTextures(
            frame.getTexture(), { layer.getTexture(), frameCopy->getTexture() }, &constants, over);
        Platform::Gpu::Fence::place()->wait();
    }
    countFrames(state);
}
// Multiply, overlay (the widest branch) and the first of the modes from 20, which mix
// alpha too; then multiply with the frame copied each time.
BENCHMARK(blendComposite)
    ->Args({ 3, 0 })
    ->Args({ 5, 0 })
    ->Args({ 20, 0 })
    ->Args({ 3, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
