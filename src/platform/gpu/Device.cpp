// EGL surfaceless display, root context and the capability table.
#define GL_GLEXT_PROTOTYPES
#define EGL_EGLEXT_PROTOTYPES
#include "platform/gpu/Device.h"
#include "platform/gpu/DriverLock.h"

#include "platform/gpu/GpuError.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Platform::Gpu {

namespace {

// Brings up EGL with no window or surface and hands out OpenGL contexts that all share objects
// with one root context. The first caller of get() runs start(), which opens a display, creates
// the root, reads the capabilities while it is current and then releases it. Threads afterwards go
// through createSharedContext, makeCurrent and destroyContext, which rely on the display, root and
// robustness choice start() left behind. A process-wide flag, once set, makes the destructor leave
// the root context alone.
std::mutex instanceMutex;
// Weak, so the device lives only as long as its users hold it; a get() after the last one lets go
// starts a new device.
std::weak_ptr<Device> instance;
std::string startFailure;
std::atomic<bool> processEnding { false };

[[noreturn]] void throwEgl(const char* call)
{
    // Reading the error also resets it, so it is fetched once and used for both the code and the
    // text; a failed allocation, for example, gives "EGL error 0x3003".
    const EGLint code = eglGetError();
    char text[32];
    std::snprintf(text, sizeof text, "EGL error 0x%04x", code);
    throw GpuError(call, code, text);
}

// Robust access makes reads outside a texture return 0, as shaders written for
// Direct3D expect of a load at a position outside the image.
const EGLint robustAttributes[]
    = { EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK,
          EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_CONTEXT_OPENGL_ROBUST_ACCESS, EGL_TRUE, EGL_NONE };
// The same request without robust access, for drivers that refuse the list above.
const EGLint plainAttributes[] = { EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
    EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE };

EGLDisplay openDisplay()
{
    auto getPlatformDisplay
        = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        throw GpuError("eglGetProcAddress", 0, "eglGetPlatformDisplayEXT is missing");
    // Surfaceless first (no window system at all), then the first EGL device.
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor))
        return display;
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    EGLDeviceEXT device = nullptr;
    EGLint count = 0;
    // Asks for at most one device, so a machine with several uses whichever EGL lists first.
    if (queryDevices != nullptr && queryDevices(1, &device, &count) && count > 0) {
        display = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor))
            return display;
    }
    throwEgl("eglInitialize");
}

// Needs a current context. A core profile has no single extension string, so the names are fetched
// by index and compared whole: a longer name that merely begins with this one does not match.
bool hasExtension(const char* name)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        if (std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i)), name) == 0)
            return true;
    }
    return false;
}

} // namespace

// The lock is held through start(), so threads racing for the first use get the same device. The
// instance is recorded only after start() returns; if it throws, the half-started device is
// destroyed and the next call tries again.
std::shared_ptr<Device> Device::get()
{
    std::lock_guard lock(instanceMutex);
    if (auto device = instance.lock())
        return device;
    std::shared_ptr<Device> device(new Device());
    device->start();
    instance = device;
    return device;
}

Device::Device() = default;

void Device::start()
{
    display_ = openDisplay();
    if (!eglBindAPI(EGL_OPENGL_API))
        throwEgl("eglBindAPI");
    root_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, robustAttributes);
    // Noted before the fallback below, because createSharedContext later picks its attribute list
    // by it.
    caps_.robustAccess = root_ != EGL_NO_CONTEXT;
    if (root_ == EGL_NO_CONTEXT)
        root_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, plainAttributes);
    if (root_ == EGL_NO_CONTEXT)
        throwEgl("eglCreateContext");
    // The root context is only the anchor of the share group; it reads the
    // capabilities once and is then left current nowhere.
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, root_))
        throwEgl("eglMakeCurrent");
    readCapabilities();
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // Before any thread's context exists, so every call of every context sees one setting.
    DriverLock::setSerial(DriverLock::needsSerialCalls(caps_.renderer));
}

void Device::readCapabilities()
{
    caps_.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    caps_.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    glGetIntegerv(GL_MAJOR_VERSION, &caps_.majorVersion);
    glGetIntegerv(GL_MINOR_VERSION, &caps_.minorVersion);
    caps_.glSpirv = hasExtension("GL_ARB_gl_spirv");
    caps_.fragmentShaderInterlock = hasExtension("GL_ARB_fragment_shader_interlock");
    // Core since 4.5, so 4.5 and 5.0 pass on the version alone while 4.4 needs the extension.
    caps_.clipControl = caps_.majorVersion > 4 || (caps_.majorVersion == 4 && caps_.minorVersion >= 5)
        || hasExtension("GL_ARB_clip_control");
    caps_.dualSourceBlend = true; // core since 3.3
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps_.maxTextureSize);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &caps_.maxTextureUnits);
    glGetIntegerv(GL_MAX_IMAGE_UNITS, &caps_.maxImageUnits);
    // Starts as false so that a query that writes nothing counts as not renderable.
    GLint renderable = GL_FALSE;
    glGetInternalformativ(GL_TEXTURE_2D, GL_RGBA16_SNORM, GL_COLOR_RENDERABLE, 1, &renderable);
    caps_.snormRenderable = renderable == GL_TRUE;
    if (caps_.majorVersion < 4 || (caps_.majorVersion == 4 && caps_.minorVersion < 5))
        throw GpuError("eglCreateContext", 0, "OpenGL 4.5 core is not available: " + caps_.version);
}

Device::~Device()
{
    if (processEnds())
        return;
    DriverLock::Scope driver;
    // Either handle can still be null here, since start() may have thrown before setting it.
    if (display_ != nullptr) {
        if (root_ != nullptr)
            eglDestroyContext(display_, root_);
        // The display stays initialised: EGL keeps one per process and other
        // threads' contexts may still be torn down after this.
    }
}

// The driver lock is taken before the mutex, as in destroyContext; keep the two in the same order,
// or two threads could deadlock.
void* Device::createSharedContext()
{
    DriverLock::Scope driver;
    std::lock_guard lock(mutex_);
    // The bound API is per-thread state that defaults to OpenGL ES, so the call in start() does
    // not cover other threads.
    eglBindAPI(EGL_OPENGL_API);
    // Contexts of one share group must agree on robustness.
    EGLContext context
        = eglCreateContext(display_, EGL_NO_CONFIG_KHR, root_, caps_.robustAccess ? robustAttributes : plainAttributes);
    if (context == EGL_NO_CONTEXT)
        throwEgl("eglCreateContext");
    return context;
}

void Device::beginProcessEnd() { processEnding.store(true); }

bool Device::processEnds() { return processEnding.load(); }

// Does not look at the process-end flag, so a caller that wants to skip the freeing must test
// processEnds() itself.
void Device::destroyContext(void* context)
{
    DriverLock::Scope driver;
    std::lock_guard lock(mutex_);
    // A context that is still current would only be marked for deletion, so the calling thread
    // lets go of its current one first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context);
}

// Affects the calling thread only, and reports failure as false instead of throwing.
bool Device::makeCurrent(void* context)
{
    DriverLock::Scope driver;
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
}

} // namespace Platform::Gpu
