// The guarded call into plug-in code.
#include "plugin/CallPlugin.h"

#include <cxxabi.h>

#include "foundation/Exception.h"
#include "platform/gui/MainLoop.h"
#include "plugin/FatalFaultHandler.h"

namespace Plugin {
namespace {

std::function<void()>& beforeMainThreadCall()
{
    static std::function<void()> prelude;
    return prelude;
}

// Runs the prelude before an outermost call on the main thread, once: the plug-in calls
// it makes itself (the project's saving listeners) come through here again.
void runBeforeMainThreadCall()
{
    static bool running = false;
    const std::function<void()>& prelude = beforeMainThreadCall();
    if (!prelude || running || FatalFaultHandler::currentScope() || !Platform::Gui::MainLoop::isMainThread())
        return;
    running = true;
    try {
        prelude();
    } catch (const std::exception& e) {
        System::Log::warn("Plugin::callPlugin", "before the call: %s", e.what());
    }
    running = false;
}

} // namespace

void setBeforeMainThreadCall(std::function<void()> prelude) { beforeMainThreadCall() = std::move(prelude); }

bool hasBeforeMainThreadCall() { return static_cast<bool>(beforeMainThreadCall()); }

void callPluginVoid(const std::function<void()>& call, const char* label, const char* place, const wchar_t* plugin,
    const wchar_t* module)
{
    if (!call)
        throw std::bad_function_call();
    runBeforeMainThreadCall();
    try {
        const FatalFaultHandler::Scope scope(label, place, plugin, module);
        call();
    } catch (abi::__forced_unwind&) {
        throw; // a thread being cancelled must go on unwinding
    } catch (...) {
        // Where a C++ exception was thrown is gone once it is caught, so no module can be named.
        System::StructuredExceptionInfo info;
        System::Exception::captureStructured(nullptr, cppExceptionCode, info);
        if (plugin)
            throw System::Exception::fromStructured(label, place, info, plugin);
        throw System::Exception::fromStructured(label, place, info);
    }
}

} // namespace Plugin
