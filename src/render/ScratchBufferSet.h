// System::ScratchBufferSet: the four shared raw buffers through which readers and
// writers pass frames and audio to and from decoders, encoders and plug-ins.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "media/AlignedBuffer.h"
#include "media/BitmapHeader.h"
#include "media/RawAudioBuffer.h"

namespace System {

// Each buffer has its own mutex, which a user holds for the whole read or write that
// uses it, so the reads (and the writes) that share a buffer run one at a time.
class ScratchBufferSet {
public:
    struct FrameBuffer {
        std::mutex mutex;
        Media::BitmapHeader header;
        AlignedBuffer bytes;
    };
    struct AudioBuffer {
        std::mutex mutex;
        uint32_t formatTag = 0; // WAVE format tag: 1 PCM, 3 IEEE float
        uint32_t sampleRate = 0;
        uint32_t bitsPerSample = 0;
        uint32_t channels = 0;
        AlignedBuffer bytes;
    };
    struct RawAudio {
        std::mutex mutex;
        Media::RawAudioBuffer audio;
    };

    // Publishes this set as the current one unless another set is already published.
    ScratchBufferSet();
    // Withdraws this set when it is the published one.
    ~ScratchBufferSet();
    ScratchBufferSet(const ScratchBufferSet&) = delete;
    ScratchBufferSet& operator=(const ScratchBufferSet&) = delete;

    // The published set; null while the media caches are not built.
    static ScratchBufferSet* current() { return current_.load(std::memory_order_acquire); }

    FrameBuffer inputFrame; // raw frames of readers
    AudioBuffer inputAudio; // one-second raw audio blocks of readers
    FrameBuffer outputFrame; // raw frames of writers
    RawAudio outputAudio; // interleaved audio of writers

private:
    static inline std::atomic<ScratchBufferSet*> current_ { nullptr };
};

} // namespace System
