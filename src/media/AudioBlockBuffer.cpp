// Decoding of interleaved file samples into a planar float block.
#include "media/AudioBlockBuffer.h"

#include <cstring>

#include "foundation/Log.h"
#include "media/AudioSpectrum.h"
#include "media/RawAudioData.h"

namespace Media {

namespace {

// Maps -32768 to exactly -1.0 and 32767 to just under 1.0.
constexpr float pcm16Scale = 1.0f / 32768.0f; // 2^-15
constexpr float pcm24Scale = 1.0f / 2147483648.0f; // 2^-31 on the sample shifted into the top bytes

float pcm16(const uint8_t* p)
{
    // The bytes are little-endian, and the step through int16_t restores the sign: 00 80 becomes
    // 0x8000, then -32768, then -1.0.
    return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)))) * pcm16Scale;
}

float pcm24(const uint8_t* p)
{
    // Placing the three bytes at the top puts the sample's sign bit at bit 31, so no separate sign
    // extension is needed: 00 00 80 becomes 0x80000000, which scales to -1.0.
    const uint32_t bits = (static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16)
        | (static_cast<uint32_t>(p[2]) << 24);
    return static_cast<float>(static_cast<int32_t>(bits)) * pcm24Scale;
}

float float32(const uint8_t* p)
{
    float value;
    // Copying the bytes avoids a float read through a pointer that may not be aligned for one.
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Reads n frames of `channels` samples of `width` bytes each; a mono source fills both channels.
template <float (*read)(const uint8_t*)>
void deinterleave(AudioBuffer& block, const uint8_t* in, int n, int channels, int width)
{
    // This has to come before left() and right() are taken: it may replace the storage, and the
    // channel count decides which array right() returns.
    block.resize(n, 2);
    float* l = block.left();
    float* r = block.right();
    const int stride = channels * width;
    for (int i = 0; i < n; ++i) {
        // For 24-bit stereo the stride is 6, so frame 2 starts at byte 12 and its right sample at
        // byte 15.
        const uint8_t* frame = in + static_cast<size_t>(i) * stride;
        l[i] = read(frame);
        r[i] = channels == 2 ? read(frame + width) : l[i];
    }
}

} // namespace

AudioBlockBuffer::AudioBlockBuffer(const RawAudioData& raw)
{
    const uint32_t bytes = raw.bytes.size();
    const uint8_t* in = raw.bytes.data();
    const uint32_t tag = raw.formatTag;
    const uint32_t bits = raw.bitsPerSample;
    const uint32_t channels = raw.channels;

    if (tag == 3 && bits == 32 && channels == 1) {
        // Mono float stays mono: the block reads the one array through both channels.
        const int n = static_cast<int>(bytes / 4);
        resize(n, 1);
        // With no samples either pointer may be null, which memcpy does not allow even for a
        // length of 0.
        if (n > 0)
            std::memcpy(left(), in, static_cast<size_t>(n) * 4);
    } else if (tag == 3 && bits == 32 && channels == 2) {
        // The division drops an incomplete frame at the end: 20 bytes give 2 frames and the last 4
        // bytes are ignored.
        deinterleave<float32>(*this, in, static_cast<int>(bytes / 8), 2, 4);
    } else if (tag == 1 && bits == 16 && (channels == 1 || channels == 2)) {
        // The frame size depends on the channel count, so 12 bytes are 6 mono frames or 3 stereo
        // frames.
        deinterleave<pcm16>(*this, in, static_cast<int>(bytes / (2 * channels)), static_cast<int>(channels), 2);
    } else if (tag == 1 && bits == 24 && (channels == 1 || channels == 2)) {
        deinterleave<pcm24>(*this, in, static_cast<int>(bytes / (3 * channels)), static_cast<int>(channels), 3);
    } else {
        System::Log::warn("Media::AudioBlockBuffer::AudioBlockBuffer",
            "can not convert audio data. format=%d bit=%d channel=%d", static_cast<int>(tag), static_cast<int>(bits),
            static_cast<int>(channels));
        // An unsupported format does not throw. The block ends with 2 channels and 0 samples, for
        // which getSpectrum and getFourier return zeros.
        resize(0, 2);
    }
}

// Nothing is cached: the analysis runs over the whole block on each call.
std::vector<float> AudioBlockBuffer::getSpectrum(int count) const { return audioSpectrum(*this, count); }

std::vector<float> AudioBlockBuffer::getFourier() const { return audioFourier(*this); }

} // namespace Media
