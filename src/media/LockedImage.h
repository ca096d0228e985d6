// The preview frame: an 8-bit copy of a finished render, written by render workers
// and drawn by the panes, always under its own mutex.
#pragma once

#include <memory>
#include <mutex>

#include "media/ImageBuffer.h"

namespace Media {

class RenderBuffer;

class LockedImage {
public:
    LockedImage();

    // R8G8B8A8 with premultiplied colour, as the render left it.
    ImageBuffer image;
    std::mutex mutex;

    // Reads the render buffer back as 8-bit RGBA and replaces image with it. Only the
    // final copy into image is done under the mutex.
    void copyFromRenderBuffer(RenderBuffer& renderBuffer);
    // A picture of the render buffer, read back straight into its image: no one else sees
    // it yet, so it needs neither the staging copy nor the mutex. Into a picture no one
    // else holds, whose pixels are reused when the size allows, or else a new one.
    static std::shared_ptr<LockedImage> readFrom(
        RenderBuffer& renderBuffer, std::shared_ptr<LockedImage> into = nullptr);
};

} // namespace Media
