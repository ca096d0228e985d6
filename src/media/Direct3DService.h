// The process-wide owner of the GPU device, the working formats of the render
// pipeline, the "Direct3D" settings group and the cache of bound objects.
#pragma once

#include "foundation/Config.h"
#include "media/PixelFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace System {
class IniFile;
}

namespace Platform::Gpu {
class Device;
class Context;
class Texture;
class BlendState;
class RasterizerState;
class Sampler;
enum class Topology;
} // namespace Platform::Gpu

namespace Media {

class VertexBufferCommon;
class RenderBuffer;
class ResourceBuffer;

class Direct3DService {
public:
    struct SampleDesc {
        uint32_t count = 1;
        uint32_t quality = 0;
    };

    // What is bound on the calling thread's context. Shaders are known by the serial
    // of their GPU program (never reused), states by their object in the state lists.
    struct BindCache {
        uint64_t currentVertexProgram = 0;
        uint64_t currentPixelShader = 0;
        uint64_t currentComputeShader = 0;
        const Platform::Gpu::BlendState* currentBlendState = nullptr;
        const Platform::Gpu::RasterizerState* currentRasterizerState = nullptr;
        const Platform::Gpu::Sampler* currentPixelSampler0 = nullptr;
        void clear() { *this = BindCache {}; }
    };

    // Shows the start-up warning (text, caption); the application shell installs a
    // message box. Without one the warning goes to the log only.
    using WarningBox = std::function<void(const std::string& text, const std::string& caption)>;
    static void setWarningBox(WarningBox box);
    // The process ends from here on: the driver's programs and contexts are left to that end
    // instead of being freed one at a time (see Platform::Gpu::Device::beginProcessEnd).
    static void beginProcessEnd();

    // Reads system.conf and the main settings store of the settings service.
    Direct3DService();
    // The same from the given stores; mainStore may be null (the group is then neither
    // loaded nor saved).
    Direct3DService(const System::IniFile& systemConf, System::IniFile* mainStore);
    ~Direct3DService();
    Direct3DService(const Direct3DService&) = delete;
    Direct3DService& operator=(const Direct3DService&) = delete;

    // The singleton's instance.
    static Direct3DService& get();

    std::shared_ptr<Platform::Gpu::Device> device;
    PixelFormat pixelFormat = PixelFormat::rgba16Float;
    PixelFormat maskFormat = PixelFormat::a8Unorm;
    SampleDesc sampleDesc;
    int shadowBufferSize = 0;
    bool rovsSupported = false;

    System::Config::Group config { "Direct3D" };
    System::Config::Int multiSampleCount { config, "MultiSampleCount", 8 };
    System::Config::Int maxAnisotropy { config, "MaxAnisotropy", 16 };
    System::Config::Int highDpiMode { config, "HighDpiMode", 1 };
    System::Config::String outputYUVColorSpace { config, "OutputYUVColorSpace", L"" };
    System::Config::Int outputYUVColorRange { config, "OutputYUVColorRange", 0 };

    // The calling thread's context (each thread draws on its own).
    Platform::Gpu::Context& context();
    // Any code that binds behind the cache's back clears it afterwards.
    BindCache& cache();
    // Sends the calling thread's queued GPU work on, so that other threads see its results.
    void flush();

    // Makes the buffer the only render target with a viewport over all of it.
    void bindRenderBuffer(const RenderBuffer& target);
    void bindResourceBuffer(const ResourceBuffer& target);
    // The same with the buffer's storage images bound from unordered-access slot 1 on.
    void bindRenderBufferWithUnorderedAccess(
        const RenderBuffer& target, uint32_t count, const std::shared_ptr<Platform::Gpu::Texture>* views);
    void bindComputeUnorderedAccess(uint32_t slot, const ResourceBuffer& buffer);

    // The same binds for a texture.
    void bindRenderTarget(const std::shared_ptr<Platform::Gpu::Texture>& target);
    // The same, with count storage images bound from unordered-access slot 1 on.
    void bindRenderTargetWithUnorderedAccess(const std::shared_ptr<Platform::Gpu::Texture>& target, uint32_t count,
        const std::shared_ptr<Platform::Gpu::Texture>* views);
    void bindComputeUnorderedAccess(uint32_t slot, const std::shared_ptr<Platform::Gpu::Texture>& buffer);
    // Draws the whole buffer from vertex 0 with its topology; programs and states must be bound.
    void drawVertexBuffer(const VertexBufferCommon& vertices);
    // Draws three 28-byte vertices as a triangle strip.
    void drawTriangle(const void* vertices);
    // Draws count vertices stride bytes apart, carried by value: the running context
    // copies them into its own vertex memory, which no other thread's draw touches.
    // Programs and states must be bound.
    void drawVertices(const void* vertices, uint32_t count, uint32_t stride, Platform::Gpu::Topology topology);

    // Cache-rule binds of states: the context call is made only when the object
    // differs from the slot; a blend factor always sets the blend state again.
    void bindBlendState(const Platform::Gpu::BlendState* state, const float* blendFactor = nullptr);
    void bindRasterizerState(const Platform::Gpu::RasterizerState* state);
    void bindPixelSampler0(const std::shared_ptr<Platform::Gpu::Sampler>& sampler);
    // Tells one service (and its device) from a later one made at the same address.
    uint64_t serial() const { return serial_; }

private:
    void start(const System::IniFile& systemConf, System::IniFile* mainStore);

    std::unique_ptr<System::Config::Binding> binding_;
    uint64_t serial_ = 0;
};

} // namespace Media
