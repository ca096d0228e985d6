// Loading and unloading of plug-in libraries with dlopen.
#include "plugin/PluginModule.h"

#include <dlfcn.h>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "plugin/CallPlugin.h"
#include "plugin/PluginLogHandle.h"
#include "plugin/sdk/logger.h"
#include "plugin/sdk/plugin.h"

namespace Plugin {
namespace {

System::Exception dlError(const char* call, const char* place)
{
    const char* text = dlerror();
    return System::Exception::fromCode(call, place, 0, text ? text : "unknown error");
}

} // namespace

PluginModule::PluginModule(const std::wstring& path, const char* place)
    : path_(path)
{
    System::Log::info(place, L"LoadLibrary: %ls", path.c_str());
    // A bare name would be searched for in the system's library folders: a plug-in is
    // only ever the file named. Each plug-in keeps its own symbols (RTLD_LOCAL): two
    // plug-ins may export the same names.
    std::string name = System::toNarrow(path);
    if (name.find('/') == std::string::npos)
        name = "./" + name;
    handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw dlError("dlopen", place);
    try {
        if (auto initializeLogger = reinterpret_cast<LOG_INITIALIZE_FUNC>(dlsym(handle_, "InitializeLogger"))) {
            LOG_HANDLE* logHandle = PluginLogHandle::create(path);
            callPlugin<void>([&] { initializeLogger(logHandle); }, "(void (*)(LOG_HANDLE*))initializeLoggerProc", place,
                path.c_str(), path.c_str());
        }
        if (auto initialize = reinterpret_cast<PLUGIN_INITIALIZE_FUNC>(dlsym(handle_, "InitializePlugin"))) {
            const bool accepted = callPlugin<bool>([&] { return initialize(hostVersion); },
                "(bool (*)(DWORD))initializeProc", place, path.c_str(), path.c_str());
            if (!accepted)
                throw System::Exception(place, "initialize plugin failed", L"Plugin: %ls", path.c_str());
        }
    } catch (...) {
        // Never initialised any further: only the library itself goes again.
        close();
        throw;
    }
}

PluginModule::~PluginModule() { close(); }

void* PluginModule::find(const char* name, const char* place) const
{
    dlerror();
    void* address = handle_ ? dlsym(handle_, name) : nullptr;
    if (!address)
        throw dlError("dlsym", place);
    return address;
}

void PluginModule::unload(const char* place) noexcept
{
    if (!handle_)
        return;
    try {
        if (auto uninitialize = reinterpret_cast<PLUGIN_UNINITIALIZE_FUNC>(dlsym(handle_, "UninitializePlugin")))
            callPlugin<void>([&] { uninitialize(); }, "(void (*)())uninitializeProc", place, nullptr, path_.c_str());
    } catch (const std::exception&) {
        // Already in the log; the library is closed all the same.
    }
    if (dlclose(handle_) != 0)
        dlError("dlclose", place); // building it writes the log line
    handle_ = nullptr;
}

void PluginModule::close() noexcept
{
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
}

} // namespace Plugin
