// What MoviePlayerServiceTest reads of a player: how many frames of pictures and of audio
// it keeps asked for, and how far ahead of its clock it asks.
#pragma once

#include <cstdint>

#include "render/MoviePlayerService.h"

namespace Render {

struct MoviePlayerServiceProbe {
    static int32_t videoDepth(const MoviePlayerService& player) { return player.videoDepth_; }
    static int32_t audioDepth(const MoviePlayerService& player) { return player.audioDepth_; }
    // Seconds ahead of the clock that frames are asked for, learnt from how late they came.
    static double renderLead(const MoviePlayerService& player) { return player.lead_.load(); }
};

} // namespace Render
