// What PlaybackPicturesTest reads of the pictures: those waiting for their next use and
// those made anew so far.
#pragma once

#include <cstddef>
#include <mutex>

#include "render/PlaybackPictures.h"

namespace Render {

struct PlaybackPicturesProbe {
    static size_t spareCount(const PlaybackPictures& pictures)
    {
        std::lock_guard lock(pictures.spare_->mutex);
        return pictures.spare_->pictures.size();
    }
    // The rest of those taken were used before.
    static size_t madeCount(const PlaybackPictures& pictures) { return pictures.made_.load(); }
};

} // namespace Render
