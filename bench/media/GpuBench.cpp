// The service is made on the first GPU benchmark and lives until the program ends.
#include "GpuBench.h"

#include <memory>
#include <string>

// Every program that builds this file has its own include folders; the skip helper sits
// beside the render benchmarks.
#include "../render/GpuOrSkip.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "media/BlendStateList.h"
#include "media/ComputePass.h"
#include "media/ComputeShader.h"
#include "media/Direct3DService.h"
#include "media/RasterizerStateList.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "platform/gpu/Texture.h"

namespace Bench {

// On false the caller must return at once without entering its loop. On true the service and the
// state and shader lists exist, made by the first successful call and kept for later ones.
bool haveGpu(benchmark::State& state)
{
    if (!Bench::gpuOrSkip(state))
        return false;
    // Statics are destroyed in reverse order, so the lists below go first, then the service, and
    // last the settings it was built from.
    static System::IniFile systemConf;
    static std::unique_ptr<System::Singleton<Media::Direct3DService>::Hold> service;
    if (!service) {
        // Loaded before the service is built from it. The two matrices are inverses and must
        // change together; in RGB2YUV the luma row sums to 1 and both chroma rows to 0, so grey
        // stays grey.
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

// Counts one frame per iteration; the library divides by the measured time when it reports.
void countFrames(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Each thread copies 8 rows of one column, 64 columns to a group, so the group counts below must
// match the shader's 64 and 8. They round up: 100 x 20 takes 2 x 3 groups, and the shader's bounds
// checks drop columns from 100 and rows from 20.
void computeCopy(
    const std::shared_ptr<Platform::Gpu::Texture>& target, const std::shared_ptr<Platform::Gpu::Texture>& source)
{
    static const char* const code = R"(
RWTexture2D<float4> target : register(u0);
RWTexture2D<float4> source : register(u1);
[numthreads(64, 1, 1)]
void main(uint3 id : SV_DispatchThreadID)
{
    uint w, h;
    source.GetDimensions(w, h);
    const int x = int(id.x), y0 = int(id.y) * 8;
    if (x >= int(w))
        return;
    for (int y = y0; y < min(y0 + 8, int(h)); ++y)
        target[int2(x, y)] = source[int2(x, y)];
}
)";
    struct Program {
        Program() { shader.compileFromMemory("compute copy", code, "main"); }
        Media::ComputeShader shader;
    };
    // Compiled on the first call only, which therefore takes longer than later ones.
    static Program program;
    const uint32_t width = source->width(), height = source->height();
    Media::runComputePass({
        .place = "Bench::computeCopy",
        .shader = &program.shader,
        .storage = { { 0, target }, { 1, source } },
        .groupsX = (width + 63) / 64,
        .groupsY = (height + 7) / 8,
    });
}

} // namespace Bench
