// Reused image buffers.
#include "media/ImageBufferPool.h"

#include "media/ImageBuffer.h"

namespace Media {

// Hands out image buffers whose deleter puts them back on a mutex-guarded shelf, where the next
// take picks the one returned last. Each deleter holds the shelf itself, so a buffer can outlive
// the pool. Draining empties the shelf and makes it refuse returns until take lifts that state
// again.
ImageBufferPool::Shelf::Shelf(size_t keep)
    : keep(keep)
{
}

ImageBufferPool::Shelf::~Shelf() = default;

void ImageBufferPool::Shelf::giveBack(ImageBuffer* image)
{
    std::unique_ptr<ImageBuffer> owned(image); // freed after the lock when not kept
    std::lock_guard lock(mutex);
    if (!draining && free.size() < keep)
        free.push_back(std::move(owned));
}

ImageBufferPool::ImageBufferPool(size_t keep)
    : shelf_(std::make_shared<Shelf>(keep))
{
}

ImageBufferPool::~ImageBufferPool() { drain(); }

void ImageBufferPool::drain()
{
    std::vector<std::unique_ptr<ImageBuffer>> dropped; // freed outside the lock
    std::lock_guard lock(shelf_->mutex);
    shelf_->draining = true;
    dropped.swap(shelf_->free);
}

std::shared_ptr<ImageBuffer> ImageBufferPool::take(PixelFormat format, uint32_t width, uint32_t height, uint32_t pitch)
{
    std::unique_ptr<ImageBuffer> image;
    {
        std::lock_guard lock(shelf_->mutex);
        shelf_->draining = false;
        if (!shelf_->free.empty()) {
            image = std::move(shelf_->free.back());
            shelf_->free.pop_back();
        }
    }
    if (!image)
        image = std::make_unique<ImageBuffer>();
    // Keeps the storage when it is large enough (resize only grows it).
    image->format = format;
    // Runs outside the lock, so a large allocation holds up no other thread. If it throws, image
    // still owns the buffer and frees it.
    image->resize(width, height, pitch);
    return std::shared_ptr<ImageBuffer>(
        image.release(), [shelf = shelf_](ImageBuffer* back) { shelf->giveBack(back); });
}

} // namespace Media
