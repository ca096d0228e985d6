// The error of the GPU layer: names the call that failed with its EGL/GL or compiler code and text.
#pragma once

#include <stdexcept>
#include <string>

namespace Platform::Gpu {

class GpuError : public std::runtime_error {
public:
    GpuError(std::string call, int code, std::string text);

    const std::string& call() const { return call_; }
    int code() const { return code_; }
    const std::string& text() const { return text_; }

private:
    std::string call_;
    int code_;
    std::string text_;
};

// A shader that did not compile; text() is the compiler's own message.
class CompileError : public GpuError {
public:
    explicit CompileError(std::string message);
};

} // namespace Platform::Gpu
