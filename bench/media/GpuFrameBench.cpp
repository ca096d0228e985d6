// Speed of the GPU frame paths: reading a finished 1920 × 1080 frame back for the preview,
// uploading a working-format frame, and resizing a frame with the shared resize pass.
#include <benchmark/benchmark.h>

#include <cstring>

#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "media/BlendStateList.h"
#include "media/ConstantBuffer.h"
#include "media/Direct3DService.h"
#include "media/ImageBuffer.h"
#include "media/LockedImage.h"
#include "media/RasterizerStateList.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"

namespace {

constexpr uint32_t frameWidth = 1920;
constexpr uint32_t frameHeight = 1080;

// The GPU service the buffers work with, made once for the program with the shipped
// working formats.
bool haveGpu(benchmark::State& state)
{
    std::string reason;
    if (!Platform::Gpu::Device::available(&reason)) {
        state.SkipWithError(("no GPU device: " + reason).c_str());
        return false;
    }
    static System::IniFile systemConf;
    static std::unique_ptr<System::Singleton<Media::Direct3DService>::Hold> service;
    if (!service) {
        systemConf.loadMemory(
            "[Config]\r\nPixelFormat=10\r\nMaskFormat=65\r\nShadowBufferSize=1024\r\n"
            "[YUV2RGB]\r\n0=BT.601,0,1,0,1.402,1,-0.344136,-0.714136,1,1.772,0\r\n"
            "[RGB2YUV]\r\n0=BT.601,0,0.299,0.587,0.114,-0.168736,-0.331264,0.5,0.5,-0.418688,-0.081312\r\n");
        service = std::make_unique<System::Singleton<Media::Direct3DService>::Hold>(systemConf, nullptr);
        static System::Singleton<Shader::SamplerStateList>::Hold samplers;
        static System::Singleton<Shader::BlendStateList>::Hold blends;
        static System::Singleton<Shader::RasterizerStateList>::Hold rasterizers;
        static System::Singleton<Shader::ShaderSet>::Hold shaderSet;
    }
    return true;
}

// One finished working-format frame read back into the preview image (draw into an
// 8-bit target on the GPU, read, copy under the image's lock).
void previewReadBack(benchmark::State& state)
{
    if (!haveGpu(state))
        return;
    Media::RenderBuffer frame;
    frame.createTexture2D(frameWidth, frameHeight);
    const float color[4] = { 0.2f, 0.4f, 0.6f, 1 };
    Platform::Gpu::Context::current().clear(frame.getTexture(), color);
    Media::LockedImage preview;
    for (auto _ : state) {
        preview.copyFromRenderBuffer(frame);
        benchmark::DoNotOptimize(preview.image.pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frameWidth * frameHeight * 4);
}
BENCHMARK(previewReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// An 8-bit RGBA frame read back in its own format.
void rgbaReadBack(benchmark::State& state)
{
    if (!haveGpu(state))
        return;
    Media::RenderBuffer frame(Media::PixelFormat::rgba8Unorm);
    frame.createTexture2D(frameWidth, frameHeight);
    for (auto _ : state) {
        auto image = frame.readToImageBuffer();
        benchmark::DoNotOptimize(image->pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * frameWidth * frameHeight * 4);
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
        Platform::Gpu::Context::current().finish();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * image->pixels.size());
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
    auto& context = Platform::Gpu::Context::current();
    for (auto _ : state) {
        Media::Direct3DService::get().bindPixelSampler0(source.samplerStateList->get(1)); // linear, clamped
        source.shaderSet->resize.drawTextures(target.getTexture(), { source.getTexture() }, &constants);
        context.finish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * targetWidth * targetHeight);
}
BENCHMARK(resizePass)
    ->Args({ 960, 540 })
    ->Args({ 1280, 720 })
    ->Args({ 3840, 2160 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
