// The guard through which every call into plug-in code runs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>

namespace Plugin {

// The code reported for a C++ exception that leaves plug-in code.
constexpr uint32_t cppExceptionCode = 0xE06D7363;

// Runs call. Any exception that leaves it becomes the program's exception
// "<label>() structured exception" naming place and, when plugin is not null, the
// plug-in. A memory fault inside the call is reported by the fatal-fault handler with
// the same label, place and plug-in before the program ends. An empty call raises
// std::bad_function_call.
void callPluginVoid(const std::function<void()>& call, const char* label, const char* place, const wchar_t* plugin);

template <typename R>
R callPlugin(const std::function<R()>& call, const char* label, const char* place, const wchar_t* plugin)
{
    if (!call)
        throw std::bad_function_call();
    if constexpr (std::is_void_v<R>) {
        callPluginVoid(call, label, place, plugin);
    } else {
        std::optional<R> result;
        callPluginVoid([&] { result.emplace(call()); }, label, place, plugin);
        return std::move(*result);
    }
}

} // namespace Plugin
