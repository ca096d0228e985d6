// The failure of an image-file call: which call failed, its library code (a QImageReader or
// QImageWriter error, or an errno value) and text.
#pragma once

#include "platform/os/CallError.h"

namespace Platform::Image {

class ImageError : public Os::CallError {
public:
    using CallError::CallError;
};

} // namespace Platform::Image
