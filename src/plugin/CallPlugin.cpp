// The guarded call into plug-in code.
#include "plugin/CallPlugin.h"

#include <cxxabi.h>

#include "foundation/Exception.h"
#include "plugin/FatalFaultHandler.h"

namespace Plugin {

void callPluginVoid(const std::function<void()>& call, const char* label, const char* place, const wchar_t* plugin)
{
    if (!call)
        throw std::bad_function_call();
    try {
        const FatalFaultHandler::Scope scope(label, place, plugin);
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
