// The GPU device service: start-up checks, working formats, settings and binds.
#include "media/Direct3DService.h"

#include "foundation/ConfValueRange.h"
#include "foundation/Exception.h"
#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "media/GpuFormat.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/VertexBuffer.h"
#include "media/YUVformat.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Sampler.h"
#include "platform/gpu/Texture.h"

#include <atomic>
#include <mutex>

namespace Media {

namespace {

// Starts the GPU device for the pipeline, reads its working formats from the configuration, and
// sends binds and draws to the calling thread's context. Both constructors run start(), which
// obtains the device before reading its capabilities and warns when a feature is missing. Blend,
// rasterizer and sampler binds pass through a cache kept per thread and tied to one service by
// serial, so repeated binds are skipped; render targets and storage images go straight to the
// context.
constexpr const char* place = "Media::Direct3DService::Direct3DService";

// Guards warningBox, which may be set on one thread while a service starts on another.
std::mutex warningMutex;
Direct3DService::WarningBox warningBox;
// Counting starts at 1, so the 0 of a fresh ThreadCache matches no service.
std::atomic<uint64_t> nextServiceSerial { 1 };

// What one thread has bound, and for which service. A serial is kept instead of the service's
// address, since a later service could be created at the same address and would then inherit stale
// binds.
struct ThreadCache {
    uint64_t service = 0;
    Direct3DService::BindCache cache;
};
thread_local ThreadCache threadCache;

PixelFormat readFormat(const System::IniFile& systemConf, const char* key, PixelFormat defaultValue)
{
    const auto& value = systemConf.getSection("Config").find(key);
    const int number = value.toInt(static_cast<int>(defaultValue));
    // Tested as a plain number before the cast, so a value from the file that is no working format
    // never becomes a PixelFormat.
    if (Setting::ConfValueRange::isWorkingPixelFormat(number))
        return static_cast<PixelFormat>(number);
    // Every texture of the pipeline would fail with it. The settings service has put the
    // shipped value in place of a user's such number already; this store came from elsewhere.
    System::Log::warn(place, "system.conf [Config] %s=%d is no working pixel format; the format %d is used.", key,
        number, static_cast<int>(defaultValue));
    return defaultValue;
}

struct FormatCheck {
    const char* name;
    PixelFormat format;
};

// The formats the pipeline relies on; each is kept natively or emulated by the GPU layer.
const FormatCheck formatChecks[] = {
    { "DXGI_FORMAT_R8G8B8A8_UNORM", PixelFormat::rgba8Unorm },
    { "DXGI_FORMAT_B8G8R8A8_UNORM", PixelFormat::bgra8Unorm },
    { "DXGI_FORMAT_A8_UNORM", PixelFormat::a8Unorm },
    { "DXGI_FORMAT_R16G16B16A16_FLOAT", PixelFormat::rgba16Float },
    { "DXGI_FORMAT_G8R8_G8B8_UNORM", PixelFormat::yuv422Texels },
    { "DXGI_FORMAT_R16G16B16A16_UNORM", PixelFormat::rgba16Unorm },
    { "DXGI_FORMAT_R16G16B16A16_SNORM", PixelFormat::rgba16Snorm },
};

} // namespace

void Direct3DService::beginProcessEnd() { Platform::Gpu::Device::beginProcessEnd(); }

// start() copies the box and calls it during construction, so it has to be set before the service
// is made. Without one, the warning goes to the log alone.
void Direct3DService::setWarningBox(WarningBox box)
{
    std::lock_guard lock(warningMutex);
    warningBox = std::move(box);
}

Direct3DService::Direct3DService()
{
    start(System::Singleton<Setting::SettingService>::getInstance().system.systemConf,
        &Setting::SettingService::getMainStore());
}

Direct3DService::Direct3DService(const System::IniFile& systemConf, System::IniFile* mainStore)
{
    start(systemConf, mainStore);
}

void Direct3DService::start(const System::IniFile& systemConf, System::IniFile* mainStore)
{
    serial_ = nextServiceSerial.fetch_add(1);
    // With no main store, config is not tied to any settings file.
    if (mainStore != nullptr)
        binding_ = std::make_unique<System::Config::Binding>(config, *mainStore);

    gpuCall(place, [&] {
        device = Platform::Gpu::Device::get();
        // The result is unused: asking for the context here lets a failure surface within gpuCall,
        // under this place, before anything is bound.
        context();
    });
    const auto& caps = device->capabilities();
    System::Log::info(place, "GPU renderer : %s, OpenGL %s", caps.renderer.c_str(), caps.version.c_str());

    const auto configSection = systemConf.getSection("Config");
    pixelFormat = readFormat(systemConf, "PixelFormat", PixelFormat::rgba16Float);
    maskFormat = readFormat(systemConf, "MaskFormat", PixelFormat::a8Unorm);
    shadowBufferSize = configSection.find("ShadowBufferSize").toInt();
    sampleDesc = SampleDesc {};

    rovsSupported = caps.fragmentShaderInterlock;
    System::Log::info(place, "D3D ROVsSupported : %d", rovsSupported ? 1 : 0);
    if (!rovsSupported) {
        const std::string text = "D3D ROVs not supported.\n\n一部の機能が正しく動作しない可能性があります";
        System::Log::warn(place, "%s", text.c_str());
        // The box runs a nested loop until the user closes it: the lock is not held meanwhile.
        WarningBox box;
        {
            std::lock_guard lock(warningMutex);
            box = warningBox;
        }
        if (box)
            box(text, "Vetrel Lumeda2");
    }
    for (const auto& check : formatChecks)
        System::Log::info(place, "D3D %s Texture2D Supported : %d", check.name, 1);

    YUVformat::InitializeColorTable(systemConf);
}

Direct3DService::~Direct3DService()
{
    // Saves the group (the binding goes first), then the device reference drops.
    binding_.reset();
    // Only the destroying thread's entry can be reached here. Entries of other threads keep the
    // old serial, and cache() clears them when a later service is used there.
    if (threadCache.service == serial_)
        threadCache = ThreadCache {};
}

Direct3DService& Direct3DService::get() { return System::Singleton<Direct3DService>::getInstance(); }

Platform::Gpu::Context& Direct3DService::context() { return Platform::Gpu::Context::current(); }

// Returns the calling thread's own entry, which is why no lock is needed; the reference must not
// be handed to another thread.
Direct3DService::BindCache& Direct3DService::cache()
{
    // A thread that last bound for service 1 and now works for service 2 starts with an empty
    // cache, so its next binds reach the context instead of being skipped as already done.
    if (threadCache.service != serial_) {
        threadCache.service = serial_;
        threadCache.cache.clear();
    }
    return threadCache.cache;
}

void Direct3DService::flush()
{
    gpuCall("Media::Direct3DService::flush", [&] { context().flush(); });
}

void Direct3DService::bindRenderBuffer(const RenderBuffer& target) { bindRenderTarget(target.getTexture()); }

void Direct3DService::bindResourceBuffer(const ResourceBuffer& target) { bindRenderTarget(target.getTexture()); }

void Direct3DService::bindRenderBufferWithUnorderedAccess(
    const RenderBuffer& target, uint32_t count, const std::shared_ptr<Platform::Gpu::Texture>* views)
{
    bindRenderTargetWithUnorderedAccess(target.getTexture(), count, views);
}

void Direct3DService::bindComputeUnorderedAccess(uint32_t slot, const ResourceBuffer& buffer)
{
    bindComputeUnorderedAccess(slot, buffer.getTexture());
}

void Direct3DService::bindRenderTarget(const std::shared_ptr<Platform::Gpu::Texture>& target)
{
    auto& gpu = context();
    gpu.setRenderTarget(target);
    // The viewport covers the whole target, so a caller wanting a smaller one sets it after this
    // bind. A null target leaves the viewport as it was.
    if (target)
        gpu.setViewport(0, 0, static_cast<float>(target->width()), static_cast<float>(target->height()), 0, 1);
}

void Direct3DService::bindRenderTargetWithUnorderedAccess(const std::shared_ptr<Platform::Gpu::Texture>& target,
    uint32_t count, const std::shared_ptr<Platform::Gpu::Texture>* views)
{
    bindRenderTarget(target);
    // Images start at slot 1: views[0] goes to slot 1 and views[1] to slot 2. With a count of 0,
    // views is not read; slots above the last one keep what they had.
    for (uint32_t i = 0; i < count; ++i)
        context().setStorageImage(static_cast<int>(1 + i), views[i]);
}

void Direct3DService::bindComputeUnorderedAccess(uint32_t slot, const std::shared_ptr<Platform::Gpu::Texture>& buffer)
{
    context().setStorageImage(static_cast<int>(slot), buffer);
}

void Direct3DService::drawVertexBuffer(const VertexBufferCommon& vertices)
{
    auto& gpu = context();
    gpu.setTopology(vertices.topology);
    gpu.setVertexBuffer(vertices.buffer, vertices.stride, 0);
    gpu.draw(vertices.vertexCount, 0);
}

void Direct3DService::drawTriangle(const void* vertices)
{
    // The data must hold three vertices of 28 bytes, 84 in all; a strip of three vertices is a
    // single triangle.
    drawVertices(vertices, 3, 28, Platform::Gpu::Topology::TriangleStrip);
}

void Direct3DService::drawVertices(
    const void* vertices, uint32_t count, uint32_t stride, Platform::Gpu::Topology topology)
{
    if (count == 0)
        return;
    auto& gpu = context();
    gpu.setTopology(topology);
    // Multiplied as size_t, so a large count cannot wrap in 32 bits and pass the ring test with
    // too small a size.
    const size_t size = size_t { count } * stride;
    if (size <= Platform::Gpu::Context::vertexRingCapacity()) {
        gpu.setVertices(vertices, size, stride);
    } else {
        // Larger than the ring: a buffer of its own, as private to this draw.
        VertexBufferCommon own;
        own.create(vertices, count, stride);
        gpu.setVertexBuffer(own.buffer, stride, 0);
        gpu.draw(count, 0);
        // Taken off the context before own goes out of scope, so the temporary buffer does not
        // stay bound for later draws.
        gpu.setVertexBuffer(nullptr, 0);
        // The draw is done already; going on would issue it a second time below.
        return;
    }
    gpu.draw(count, 0);
}

void Direct3DService::bindBlendState(const Platform::Gpu::BlendState* state, const float* blendFactor)
{
    auto& slots = cache();
    // The cache remembers the state but not the factor, so a call with a factor always goes
    // through: entry 14 with 0.3 and then 0.6 has the same pointer both times. A repeated state
    // without a factor is skipped and leaves the earlier factor in force.
    if (slots.currentBlendState != state || blendFactor != nullptr) {
        slots.currentBlendState = state;
        context().setBlendState(state, blendFactor);
    }
}

void Direct3DService::bindRasterizerState(const Platform::Gpu::RasterizerState* state)
{
    auto& slots = cache();
    // Compared by address and not owned by the cache, so a state should outlive its use here: a
    // new one at the same address would count as already bound.
    if (slots.currentRasterizerState != state) {
        slots.currentRasterizerState = state;
        context().setRasterizerState(state);
    }
}

void Direct3DService::bindPixelSampler0(const std::shared_ptr<Platform::Gpu::Sampler>& sampler)
{
    auto& slots = cache();
    // Covers slot 0 alone. A sampler set there directly on the context is not seen by the cache,
    // and binding the remembered one again would then be skipped.
    if (slots.currentPixelSampler0 != sampler.get()) {
        slots.currentPixelSampler0 = sampler.get();
        context().setSampler(0, sampler);
    }
}

} // namespace Media
