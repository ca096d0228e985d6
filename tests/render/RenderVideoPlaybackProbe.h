// What the player's benchmark reads of the playback: the pictures made anew for its
// frames so far (the others were pictures used before).
#pragma once

#include <cstddef>

#include "render/PlaybackPicturesProbe.h"
#include "render/RenderVideoPlayback.h"

namespace Render {

struct RenderVideoPlaybackProbe {
    static size_t picturesMade(const RenderVideoPlayback& playback)
    {
        return PlaybackPicturesProbe::madeCount(playback.pictures_);
    }
};

} // namespace Render
