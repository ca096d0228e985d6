// The service is made on the first GPU benchmark and lives until the program ends.
#include "GpuBench.h"

#include <memory>
#include <string>

#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "media/BlendStateList.h"
#include "media/Direct3DService.h"
#include "media/RasterizerStateList.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "platform/gpu/Device.h"

namespace Bench {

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

void countFrames(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace Bench
