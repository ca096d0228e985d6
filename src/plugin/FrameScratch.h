// The raw-frame buffer a reader decodes through: the shared input-frame buffer, held
// under its lock for the whole read, or a buffer of the reader's own while the media
// caches have published none.
#pragma once

#include <mutex>

#include "media/AlignedBuffer.h"
#include "media/BitmapHeader.h"
#include "render/ScratchBufferSet.h"

namespace Plugin {

class FrameScratch {
public:
    // Takes the shared buffer's lock (when there is a shared buffer) until destroyed.
    FrameScratch();
    FrameScratch(const FrameScratch&) = delete;
    FrameScratch& operator=(const FrameScratch&) = delete;

    // Sets the header and makes room for its image size (the contents are not kept).
    void prepare(const Media::BitmapHeader& header);
    uint8_t* bytes() { return frame_->bytes.data(); }

private:
    System::ScratchBufferSet::FrameBuffer* frame_;
    std::unique_lock<std::mutex> lock_;
    System::ScratchBufferSet::FrameBuffer own_;
};

} // namespace Plugin
