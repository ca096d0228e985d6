// A scene taking the size and rates of a media file, for the commands that make or fit a
// scene to a file.
#pragma once

#include "edit/CommandHooks.h"

namespace Edit {

// Gives a scene (or the settings of a new one) the file's size and rates: those of the
// streams the file has; the others stay.
template <typename SceneLike> void applyMediaFormat(const MediaFileInfo& media, SceneLike& target)
{
    if (media.hasVideo) {
        target.width = media.width;
        target.height = media.height;
        target.videoRate = media.rate;
        target.videoScale = media.scale;
    }
    if (media.hasAudio)
        target.audioRate = media.audioRate;
}

} // namespace Edit
