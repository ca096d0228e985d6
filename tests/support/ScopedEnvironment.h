// Environment variables set or cleared for a while: what they held before (a value or
// none) comes back at restore, or when it goes.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() { restore(); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // A null value clears the variable.
    void set(const char* name, const char* value)
    {
        keep(name);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    void set(const char* name, const std::string& value) { set(name, value.c_str()); }
    // Keeps what the variable holds to give it back, for code that may change it meanwhile.
    void keep(const char* name)
    {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    void restore()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        saved_.clear();
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace TestSupport
