// Audio decoding through libavcodec, with the decoder's sample layout turned into
// interleaved 16-bit PCM here.
#include "platform/codec/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/codec/CodecTable.h"
#include "platform/codec/DecoderParts.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace Platform::Codec {
namespace {

uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t read32(const uint8_t* p)
{
    // Each byte is widened to unsigned before its shift, since a top byte of 128 or more shifted
    // by 24 would not fit a signed int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int16_t toPcm16(float value)
{
    // Clamping comes first so that the cast stays in range: 1.0 gives 32767, -1.0 gives -32767 and
    // 0.5 gives 16384.
    const float scaled = std::round(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
    return int16_t(scaled);
}

// One sample of channel c at index i of frame, as 16-bit PCM.
int16_t sampleAt(const AVFrame& frame, int channels, int c, int i)
{
    const auto format = AVSampleFormat(frame.format);
    const bool planar = av_sample_fmt_is_planar(format);
    const uint8_t* base = planar ? frame.extended_data[c] : frame.extended_data[0];
    // Planar formats keep one array per channel, packed ones a single interleaved array: sample 3
    // of channel 1 in stereo is at 3 in its own plane, or at 3 * 2 + 1 = 7 when packed.
    const int index = planar ? i : i * channels + c;
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        // Unsigned 8-bit audio is centred on 128, so 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        return int16_t((int(base[index]) - 128) << 8);
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t*>(base)[index];
    case AV_SAMPLE_FMT_S32:
        return int16_t(reinterpret_cast<const int32_t*>(base)[index] >> 16);
    case AV_SAMPLE_FMT_FLT:
        return toPcm16(reinterpret_cast<const float*>(base)[index]);
    case AV_SAMPLE_FMT_DBL:
        return toPcm16(float(reinterpret_cast<const double*>(base)[index]));
    // A sample format not listed here yields silence, not an error.
    default:
        return 0;
    }
}

} // namespace

struct AudioDecoder::State : DecoderParts {
    int channels = 0;
    std::vector<uint8_t> padded;
};

// Defined here because the unique_ptr member needs State to be a complete type to destroy it.
AudioDecoder::AudioDecoder() = default;
AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::isOpen() const { return state_ != nullptr; }

void AudioDecoder::close() { state_.reset(); }

bool AudioDecoder::open(const uint8_t* waveFormat, size_t size)
{
    // The old stream goes first, so a failed open leaves the decoder closed.
    close();
    if (size < 16) {
        error_ = "format block too short";
        return false;
    }
    const uint32_t tag = read16(waveFormat);
    const int channels = read16(waveFormat + 2);
    const uint32_t rate = read32(waveFormat + 4);
    const uint32_t byteRate = read32(waveFormat + 8);
    const uint32_t blockAlign = read16(waveFormat + 12);
    const int bits = read16(waveFormat + 14);
    const int id = CodecTable::audioCodec(tag);
    if (id == 0) {
        error_ = "no decoder for this audio format tag";
        return false;
    }
    if (channels < 1 || channels > 8 || rate == 0 || rate > 384000) {
        error_ = "invalid audio format";
        return false;
    }
    // Held locally until every step has succeeded; an early return frees whatever was allocated.
    auto state = std::make_unique<State>();
    if (!state->allocate(id, error_))
        return false;
    AVCodecContext* context = state->context;
    // The context must be filled in before state->open, as decoders read these fields while they
    // initialise.
    av_channel_layout_default(&context->ch_layout, channels);
    context->sample_rate = int(rate);
    context->bit_rate = int64_t(byteRate) * 8;
    context->block_align = int(blockAlign);
    context->bits_per_coded_sample = bits;
    context->codec_tag = tag;
    // WAVEFORMATEX: cbSize at 16, the codec's own bytes after 18.
    if (size >= 18) {
        // The stored count is capped by the bytes really there: a count of 40 in a 50-byte block
        // gives 32.
        const size_t extra = std::min<size_t>(read16(waveFormat + 16), size - 18);
        if (extra > 0 && !state->setExtraData(waveFormat + 18, extra, error_))
            return false;
    }
    if (!state->open(error_))
        return false;
    state->channels = channels;
    // Without a block alignment, a packet is one byte per channel, so 2 for stereo.
    packetSize_ = blockAlign ? blockAlign : uint32_t(channels);
    manyPackets_ = id == AV_CODEC_ID_PCM_ALAW || id == AV_CODEC_ID_PCM_MULAW;
    state_ = std::move(state);
    error_.clear();
    return true;
}

void AudioDecoder::reset()
{
    if (state_)
        avcodec_flush_buffers(state_->context);
}

bool AudioDecoder::decode(const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
    if (!state_) {
        error_ = "decoder not open";
        return false;
    }
    State& s = *state_;
    // The zeroed tail is there for decoders that read past the packet's end.
    s.padded.assign(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    if (size > 0)
        std::memcpy(s.padded.data(), data, size);
    av_packet_unref(s.packet);
    // The packet only borrows this memory and has no buffer of its own, so the unref on the next
    // call does not free it.
    s.packet->data = s.padded.data();
    s.packet->size = int(size);
    if (const int result = avcodec_send_packet(s.context, s.packet); result < 0) {
        error_ = avText("avcodec_send_packet", result);
        return false;
    }
    // Where this call's samples begin; a later failure cuts out back to here and keeps what the
    // caller already had.
    const size_t start = out.size();
    // One packet may give several frames or none, so frames are taken until the decoder asks for
    // more input.
    for (;;) {
        const int result = avcodec_receive_frame(s.context, s.frame);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            break;
        if (result < 0) {
            out.resize(start);
            error_ = avText("avcodec_receive_frame", result);
            return false;
        }
        const int frameChannels = s.frame->ch_layout.nb_channels;
        // The size and interleaving below rely on the channel count given at open.
        if (frameChannels != s.channels) {
            av_frame_unref(s.frame);
            out.resize(start);
            error_ = "channel count changed inside the stream";
            return false;
        }
        const size_t at = out.size();
        out.resize(at + size_t(s.frame->nb_samples) * size_t(s.channels) * 2);
        // Taken after the resize, which may move the storage.
        uint8_t* to = out.data() + at;
        for (int i = 0; i < s.frame->nb_samples; ++i)
            for (int c = 0; c < s.channels; ++c, to += 2) {
                const int16_t value = sampleAt(*s.frame, s.channels, c, i);
                std::memcpy(to, &value, 2);
            }
        av_frame_unref(s.frame);
    }
    error_.clear();
    return true;
}

} // namespace Platform::Codec
