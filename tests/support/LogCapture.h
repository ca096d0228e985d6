// Captures every log line sent while it lives (type name, function, text).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "foundation/Log.h"

namespace TestSupport {

struct LoggedLine {
    std::string type;
    std::string function;
    std::string text;
};

class LogCapture {
public:
    LogCapture()
    {
        handler_ = [this](const System::Log::Type& type, const char* function, const char* text) {
            // Lines may be logged from several threads, so the list is changed and copied under
            // the mutex.
            std::lock_guard lock(mutex_);
            // Name, function and text are copied into strings, so the pointers need to last only
            // for this call.
            lines_.push_back({ type.name, function, text });
        };
        System::Log::setHandler(handler_);
    }
    ~LogCapture() { System::Log::setHandler(handler_); }

    std::vector<LoggedLine> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool contains(const std::string& type, const std::string& textPart) const
    {
        // Searches the copy that lines() returns. The mutex is not recursive, so it must not be
        // held here when lines() locks it.
        for (const auto& line : lines())
            if (line.type == type && line.text.find(textPart) != std::string::npos)
                return true;
        return false;
    }

private:
    System::Log::Handler handler_;
    mutable std::mutex mutex_;
    std::vector<LoggedLine> lines_;
};

} // namespace TestSupport
