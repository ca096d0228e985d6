// Cache::CacheService: the process-wide set of media caches through which effects read
// decoded media, with the shared scratch buffers of the readers and writers.
#pragma once

#include <memory>

#include "render/AudioCache.h"
#include "render/ImageCache.h"
#include "render/MediaSources.h"
#include "render/ModelCache.h"
#include "render/ScratchBufferSet.h"
#include "render/VramCache.h"
#include "render/WaveformCache.h"

namespace Cache {

// Built by the program entry after the input service (whose access it is given) and
// before the effect registry, as System::Singleton<Cache::CacheService>; its members
// go in reverse order.
class CacheService {
public:
    // settings: the main settings store, whose section "Cache" holds the sizes.
    CacheService(std::shared_ptr<InputAccess> input, System::IniFile& settings);
    CacheService(const CacheService&) = delete;
    CacheService& operator=(const CacheService&) = delete;

    // Drops every cached model, texture, waveform, image and audio block (each after its
    // loads already queued have run) and closes the input files the readers keep open,
    // so that media changed on disk is read again.
    void emptyAll();

    MediaSources sources;
    System::ScratchBufferSet scratchBuffers;
    ImageCache imageCache;
    AudioCache audioCache;
    ModelCache modelCache;
    WaveformCache waveformCache;
    VramCache vramCache;
};

} // namespace Cache
