// Shared or own raw-frame buffer of a reader.
#include "plugin/FrameScratch.h"

namespace Plugin {

FrameScratch::FrameScratch()
{
    System::ScratchBufferSet* shared = System::ScratchBufferSet::current();
    frame_ = shared ? &shared->inputFrame : &own_;
    if (shared)
        lock_ = std::unique_lock(frame_->mutex);
}

void FrameScratch::prepare(const Media::BitmapHeader& header)
{
    frame_->header = header;
    frame_->bytes.allocRounded(header.sizeImage, System::AlignedBuffer::alignment);
}

} // namespace Plugin
