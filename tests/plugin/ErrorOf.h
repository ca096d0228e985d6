// What a call that should refuse says: the text of the exception it throws, empty where it
// throws none.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace PluginTest {

inline std::string errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

} // namespace PluginTest
