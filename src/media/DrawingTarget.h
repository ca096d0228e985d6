// 2-D drawing onto a GPU image: a CPU canvas of the buffer's size in the working (or
// mask) format is painted, then its rows replace the buffer's texture.
#pragma once

#include <memory>

#include "media/PixelFormat.h"
#include "platform/paint/Canvas.h"

namespace Media {

class ResourceBuffer;

class DrawingTarget {
public:
    // A transparent canvas; format is the working format or the mask format.
    DrawingTarget(uint32_t width, uint32_t height, PixelFormat format);

    Platform::Paint::Canvas& canvas() { return picture; }

    // Uploads the canvas into buffer, which takes its size and format.
    void upload(ResourceBuffer& buffer) const;
    // A new buffer holding the canvas; null for a zero size.
    std::unique_ptr<ResourceBuffer> createBuffer() const;

private:
    PixelFormat format;
    Platform::Paint::Canvas picture;
};

} // namespace Media
