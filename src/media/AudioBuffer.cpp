// Block operations of planar float audio and its conversion to interleaved samples.
#include "media/AudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "foundation/Exception.h"
#include "media/RawAudioBuffer.h"

namespace Media {

namespace {

constexpr uint32_t sampleGroupBytes = 32; // 8 floats

// Round to nearest (ties to even), saturate to the 16-bit range; NaN gives silence.
int16_t toPcm16(float x)
{
    const float scaled = std::nearbyint(x * 32768.0f);
    if (!(scaled == scaled))
        return 0;
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

void writeInt16(uint8_t* out, int16_t value)
{
    const auto bits = static_cast<uint16_t>(value);
    out[0] = static_cast<uint8_t>(bits & 0xFF);
    out[1] = static_cast<uint8_t>(bits >> 8);
}

} // namespace

AudioBuffer::AudioBuffer(AudioBuffer&& other) noexcept
    : left_(std::move(other.left_))
    , right_(std::move(other.right_))
    , channels_(std::exchange(other.channels_, 0))
    , samples_(std::exchange(other.samples_, 0))
{
}

AudioBuffer& AudioBuffer::operator=(AudioBuffer&& other) noexcept
{
    left_ = std::move(other.left_);
    right_ = std::move(other.right_);
    channels_ = std::exchange(other.channels_, 0);
    samples_ = std::exchange(other.samples_, 0);
    return *this;
}

void AudioBuffer::resize(int samples, int channels)
{
    if (samples < 0 || (channels != 1 && channels != 2))
        throw System::Exception("Media::AudioBuffer::resize", "audio block size invalid.",
            L"samples = %d, channels = %d", samples, channels);
    const uint64_t bytes = static_cast<uint64_t>(samples) * sizeof(float);
    left_.allocRounded(bytes, sampleGroupBytes);
    if (channels == 2)
        right_.allocRounded(bytes, sampleGroupBytes);
    else
        right_.release();
    channels_ = channels;
    samples_ = samples;
}

void AudioBuffer::clear() { clearFrom(0); }

void AudioBuffer::clearFrom(uint32_t index)
{
    if (index >= static_cast<uint32_t>(samples_))
        return;
    const size_t bytes = (static_cast<size_t>(samples_) - index) * sizeof(float);
    std::memset(left() + index, 0, bytes);
    if (channels_ == 2)
        std::memset(right() + index, 0, bytes);
}

uint32_t AudioBuffer::copyFrom(uint32_t destination, const AudioBuffer& source, uint32_t begin, uint32_t end)
{
    // Indexes past either block are cut to it rather than trusted: a wrong range
    // from a caller must not write outside the storage.
    end = std::min(end, static_cast<uint32_t>(source.samples_));
    if (begin >= end || destination >= static_cast<uint32_t>(samples_))
        return destination;
    const uint32_t count = std::min(static_cast<uint32_t>(samples_) - destination, end - begin);
    // The source's right channel is written second, so a mono destination ends up
    // holding it; memmove because a block may copy within itself.
    std::memmove(left() + destination, source.left() + begin, count * sizeof(float));
    std::memmove(right() + destination, source.right() + begin, count * sizeof(float));
    return destination + count;
}

std::unique_ptr<AudioBuffer> AudioBuffer::clone() const
{
    auto copy = std::make_unique<AudioBuffer>();
    if (channels_ == 0)
        return copy;
    copy->resize(samples_, channels_);
    copy->copyFrom(0, *this, 0, static_cast<uint32_t>(samples_));
    return copy;
}

void AudioBuffer::mixAdd(const AudioBuffer& source, float leftGain, float rightGain)
{
    const int n = std::min(samples_, source.samples_);
    if (n <= 0)
        return;
    // Left first, then right: for a mono destination both land in its one array.
    float* l = left();
    const float* sl = source.left();
    for (int i = 0; i < n; ++i)
        l[i] = std::fma(leftGain, sl[i], l[i]);
    float* r = right();
    const float* sr = source.right();
    for (int i = 0; i < n; ++i)
        r[i] = std::fma(rightGain, sr[i], r[i]);
}

void AudioBuffer::convertTo(RawAudioBuffer& raw) const
{
    const bool stereoPcm16 = raw.channels == 2 && raw.formatTag == 1 && raw.bitsPerSample == 16;
    const bool stereoFloat = raw.channels == 2 && raw.formatTag == 3 && raw.bitsPerSample == 32;
    const bool monoFloat = raw.channels == 1 && raw.formatTag == 3 && raw.bitsPerSample == 32;
    if (!stereoPcm16 && !stereoFloat && !monoFloat)
        throw System::Exception("Media::AudioBuffer::convertTo", "audio format not supported.",
            L"format = %d, bit = %d, ch = %d", static_cast<int>(raw.formatTag), static_cast<int>(raw.bitsPerSample),
            static_cast<int>(raw.channels));

    // The frame size follows from the format; a different blockAlign from the
    // caller would make the buffer too small for what is written.
    raw.blockAlign = raw.channels * raw.bitsPerSample / 8;
    const uint32_t n = static_cast<uint32_t>(std::max(samples_, 0));
    raw.samples = n;
    raw.bytes.allocRounded(static_cast<uint64_t>(n) * raw.blockAlign, 64);
    if (n == 0)
        return;

    const float* l = left();
    const float* r = right();
    uint8_t* out = raw.bytes.data();
    if (stereoPcm16) {
        for (uint32_t i = 0; i < n; ++i) {
            writeInt16(out + 4 * i, toPcm16(l[i]));
            writeInt16(out + 4 * i + 2, toPcm16(r[i]));
        }
    } else if (stereoFloat) {
        auto* f = reinterpret_cast<float*>(out);
        for (uint32_t i = 0; i < n; ++i) {
            f[2 * i] = l[i];
            f[2 * i + 1] = r[i];
        }
    } else {
        auto* f = reinterpret_cast<float*>(out);
        for (uint32_t i = 0; i < n; ++i)
            f[i] = l[i] + r[i];
    }
}

} // namespace Media
