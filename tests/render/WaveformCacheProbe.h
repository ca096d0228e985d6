// What WaveformCacheTest reads of a waveform cache: whether its builds are told to give up
// (while a drain or clear runs, and for good after a stop).
#pragma once

#include "render/WaveformCache.h"

namespace Cache {

struct WaveformCacheProbe {
    static bool isBusy(const WaveformCache& cache) { return cache.busy_.load(); }
};

} // namespace Cache
