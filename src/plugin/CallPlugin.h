// The guards through which every call into plug-in code, and every call a plug-in makes
// into the host, runs.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

#include "foundation/Log.h"

namespace Plugin {

// The code reported for a C++ exception that leaves plug-in code.
constexpr uint32_t cppExceptionCode = 0xE06D7363;

// Runs call. Any exception that leaves it becomes the program's exception
// "<label>() structured exception" naming place and, when plugin is not null, the
// plug-in. A memory fault inside the call is reported by the fatal-fault handler with
// the same label, place and plug-in before the program ends. module: the file of the
// plug-in whose code runs, when known (a call that hangs is ended, and the next start
// leaves that file out). An empty call raises std::bad_function_call.
void callPluginVoid(const std::function<void()>& call, const char* label, const char* place, const wchar_t* plugin,
    const wchar_t* module = nullptr);

// What runs on the main thread before each outermost call into plug-in code there: a call
// that never returns freezes the window, and the work must be on disk before it. Not run
// again for the calls into plug-ins it makes itself; its errors are logged. Empty: nothing.
void setBeforeMainThreadCall(std::function<void()> prelude);
bool hasBeforeMainThreadCall();

template <typename R>
R callPlugin(const std::function<R()>& call, const char* label, const char* place, const wchar_t* plugin,
    const wchar_t* module = nullptr)
{
    if (!call)
        throw std::bad_function_call();
    if constexpr (std::is_void_v<R>) {
        callPluginVoid(call, label, place, plugin, module);
    } else {
        std::optional<R> result;
        callPluginVoid([&] { result.emplace(call()); }, label, place, plugin, module);
        return std::move(*result);
    }
}

// Runs body as the plug-in's call into the host: an exception becomes a log line under
// place and fallback is answered, for nothing may unwind into plug-in code.
template <typename R, typename Body> R hostCall(const char* place, R fallback, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::exception& e) {
        System::Log::error(place, "%s", e.what());
    } catch (...) {
        System::Log::error(place, "unknown exception.");
    }
    return fallback;
}

} // namespace Plugin
