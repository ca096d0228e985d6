// The failure of an image-file call: which call failed, its library code and text.
#pragma once

#include <stdexcept>
#include <string>

namespace Platform::Image {

class ImageError : public std::runtime_error {
public:
    ImageError(std::string call, int code, const std::string& text)
        : std::runtime_error(text)
        , call_(std::move(call))
        , code_(code)
    {
    }

    // The failing call as written in our layer, for example "QImageReader::read".
    const std::string& call() const { return call_; }
    // The library's own error code (a QImageReader/QImageWriter error or an errno value).
    int code() const { return code_; }

private:
    std::string call_;
    int code_;
};

} // namespace Platform::Image
