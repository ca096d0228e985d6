// Planar 32-bit float audio: the working block of the audio render workers.
#pragma once

#include <cstdint>
#include <memory>

#include "media/AlignedBuffer.h"

namespace Media {

struct RawAudioBuffer;

// One or two channel arrays of float samples with no rate of their own. A mono
// block reads and writes its one array through both left() and right(), so
// every operation treats it as a stereo block whose channels are the same array.
class AudioBuffer {
public:
    AudioBuffer() = default;
    // A moved-from block is left empty (no samples, no channels).
    AudioBuffer(AudioBuffer&& other) noexcept;
    AudioBuffer& operator=(AudioBuffer&& other) noexcept;

    // Sets the length and channel count (1 or 2); storage grows in groups of 8
    // samples and never shrinks. Contents are left as they were.
    void resize(int samples, int channels);
    // Sets every sample to 0.
    void clear();
    // Sets the samples from index to the end to 0.
    void clearFrom(uint32_t index);
    // Copies source samples [begin, end) to destination index, as many as fit;
    // returns the index after the last sample written.
    uint32_t copyFrom(uint32_t destination, const AudioBuffer& source, uint32_t begin, uint32_t end);
    std::unique_ptr<AudioBuffer> clone() const;
    // Adds the source scaled by the two gains over the shorter length.
    void mixAdd(const AudioBuffer& source, float leftGain, float rightGain);
    // Fills raw with the interleaved samples in the format the caller set in it
    // (stereo 16-bit PCM, stereo float, or mono float holding left + right).
    void convertTo(RawAudioBuffer& raw) const;

    float* left() { return left_.dataAs<float>(); }
    const float* left() const { return left_.dataAs<float>(); }
    float* right() { return channels_ == 2 ? right_.dataAs<float>() : left_.dataAs<float>(); }
    const float* right() const { return channels_ == 2 ? right_.dataAs<float>() : left_.dataAs<float>(); }
    int channels() const { return channels_; }
    int samples() const { return samples_; }
    // Bytes reserved per channel (a whole number of 32-byte groups).
    uint32_t capacity() const { return left_.capacity(); }

private:
    System::AlignedBuffer left_;
    System::AlignedBuffer right_;
    int32_t channels_ = 0;
    int32_t samples_ = 0;
};

} // namespace Media
