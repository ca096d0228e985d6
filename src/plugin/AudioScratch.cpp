// Shared or own one-second audio buffer of a reader.
#include "plugin/AudioScratch.h"

#include <cstring>

#include "media/AudioBlockBuffer.h"
#include "render/ScratchBufferSet.h"

namespace Plugin {

AudioScratch::AudioScratch(uint32_t formatTag, uint32_t sampleRate, uint32_t bitsPerSample, uint32_t channels)
    : shared_(System::ScratchBufferSet::current())
{
    if (shared_) {
        auto& audio = shared_->inputAudio;
        lock_ = std::unique_lock(audio.mutex);
        audio.formatTag = formatTag;
        audio.sampleRate = sampleRate;
        audio.bitsPerSample = bitsPerSample;
        audio.channels = channels;
        raw_.bytes = std::move(audio.bytes);
    }
    raw_.formatTag = formatTag;
    raw_.bitsPerSample = bitsPerSample;
    raw_.channels = channels;
    raw_.samples = sampleRate;
    // Blocks of more than two channels convert to empty blocks: their samples are not read.
    const uint64_t bytes = channels <= 2 ? uint64_t(bitsPerSample / 8) * channels * sampleRate : 0;
    raw_.bytes.allocRounded(bytes, System::AlignedBuffer::alignment);
    if (raw_.bytes.data())
        std::memset(raw_.bytes.data(), 0, raw_.bytes.size());
}

AudioScratch::~AudioScratch()
{
    if (shared_)
        shared_->inputAudio.bytes = std::move(raw_.bytes);
}

std::shared_ptr<Media::AudioBlockBuffer> AudioScratch::toBlock() const
{
    return std::make_shared<Media::AudioBlockBuffer>(raw_);
}

} // namespace Plugin
