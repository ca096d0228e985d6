// Media::ImageBufferPool: image buffers handed out again once their last user lets them
// go, for a stream of frames of one size (an export). A fresh multi-megabyte buffer costs
// a page fault per 4 KiB on its first writing, every frame; a buffer that comes back keeps
// its pages. The stream's end drains it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "media/PixelFormat.h"

namespace Media {

class ImageBuffer;

class ImageBufferPool {
public:
    // At most keep buffers wait for their next use; more that come back are freed.
    explicit ImageBufferPool(size_t keep = 16);
    ~ImageBufferPool();
    ImageBufferPool(const ImageBufferPool&) = delete;
    ImageBufferPool& operator=(const ImageBufferPool&) = delete;

    // A buffer of that format and size (pitch 0: the default pitch) whose contents are
    // left as they were. It comes back here when its last shared_ptr goes, also after the
    // pool is gone (it is then freed). Throws as ImageBuffer::resize does.
    std::shared_ptr<ImageBuffer> take(PixelFormat format, uint32_t width, uint32_t height, uint32_t pitch = 0);
    // The stream has ended: frees the kept buffers, and those that come back until the
    // next take, so a pool between streams holds no memory.
    void drain();

private:
    // What the pool keeps; the buffers it hands out hold it too, to come back to it.
    struct Shelf {
        explicit Shelf(size_t keep);
        ~Shelf();
        // Takes back a buffer whose last user let it go.
        void giveBack(ImageBuffer* image);

        const size_t keep;
        mutable std::mutex mutex;
        std::vector<std::unique_ptr<ImageBuffer>> free; // waiting for their next use
        bool draining = false; // between streams or the pool is gone: what comes back is freed
    };
    std::shared_ptr<Shelf> shelf_;
    friend struct ImageBufferPoolProbe; // tests count the buffers waiting for their next use
};

} // namespace Media
