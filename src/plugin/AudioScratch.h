// The one-second raw audio block a reader fills: the storage of the shared input-audio
// buffer, borrowed under its lock for the whole read, or storage of the reader's own
// while the media caches have published none.
#pragma once

#include <memory>
#include <mutex>

#include "media/RawAudioData.h"

namespace Media {
class AudioBlockBuffer;
}

namespace System {
class ScratchBufferSet;
}

namespace Plugin {

class AudioScratch {
public:
    // Takes the shared buffer's lock and storage (when there is a shared buffer), sized
    // to one second of the format and filled with silence; empty for more than two
    // channels, which a block cannot hold.
    AudioScratch(uint32_t formatTag, uint32_t sampleRate, uint32_t bitsPerSample, uint32_t channels);
    // Gives the storage back to the shared buffer and releases its lock.
    ~AudioScratch();
    AudioScratch(const AudioScratch&) = delete;
    AudioScratch& operator=(const AudioScratch&) = delete;

    uint8_t* bytes() { return raw_.bytes.data(); }
    uint32_t size() const { return raw_.bytes.size(); }
    // The block as planar float.
    std::shared_ptr<Media::AudioBlockBuffer> toBlock() const;

private:
    System::ScratchBufferSet* shared_;
    std::unique_lock<std::mutex> lock_;
    Media::RawAudioData raw_;
};

} // namespace Plugin
