// The failure of a call into a library our layer wraps: which call failed, the library's
// own code and its text. Each part of the layer throws its own kind of it.
#pragma once

#include <stdexcept>
#include <string>

namespace Platform::Os {

class CallError : public std::runtime_error {
public:
    CallError(std::string call, int code, const std::string& text)
        : std::runtime_error(text)
        , call_(std::move(call))
        , code_(code)
    {
    }

    // The failing call as written in our layer, for example "SDL_OpenAudioDevice".
    const std::string& call() const { return call_; }
    // The library's own result or error code.
    int code() const { return code_; }

private:
    std::string call_;
    int code_;
};

} // namespace Platform::Os
