// The failure of a sound-device call: which call failed, its library code and text.
#pragma once

#include <stdexcept>
#include <string>

namespace Platform::Audio {

class AudioError : public std::runtime_error {
public:
    AudioError(std::string call, int code, const std::string& text)
        : std::runtime_error(text)
        , call_(std::move(call))
        , code_(code)
    {
    }

    // The failing call as written in our layer, for example "SDL_OpenAudioDevice".
    const std::string& call() const { return call_; }
    // The library's own result code.
    int code() const { return code_; }

private:
    std::string call_;
    int code_;
};

} // namespace Platform::Audio
