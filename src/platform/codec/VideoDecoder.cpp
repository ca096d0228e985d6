// Frame decoding through libavcodec and pixel conversion through libswscale.
#include "platform/codec/VideoDecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/codec/CodecTable.h"
#include "platform/codec/DecoderParts.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace Platform::Codec {
namespace {

// Full-range Y0 U Y1 V bytes to video range: luma 0-255 to 16-235, chroma to 16-240,
// rounded. All in 16-bit arithmetic (t / 255 as (t + (t >> 8) + 1) >> 8, exact below
// 65535) over fixed-size blocks, which the compiler vectorises.
void narrowRange(uint8_t* bytes, size_t count)
{
    const auto divide255 = [](uint16_t t) { return uint8_t(uint16_t(t + (t >> 8) + 1) >> 8); };
    const auto pairs = [&](uint8_t* at, size_t n) {
        for (size_t i = 0; i < n; i += 2) {
            at[i] = divide255(uint16_t(at[i] * 219 + 16 * 255 + 127));
            at[i + 1] = divide255(uint16_t(at[i + 1] * 224 + 128 * 31 + 127));
        }
    };
    constexpr size_t block = 64;
    size_t i = 0;
    for (; i + block <= count; i += block)
        pairs(bytes + i, block);
    pairs(bytes + i, (count - i) & ~size_t(1));
}

#if defined(__SSE2__)
// narrowRange's arithmetic on sixteen bytes at once.
__m128i narrowWords(__m128i words, __m128i factor, __m128i offset)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(words, factor), offset);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_add_epi16(_mm_srli_epi16(t, 8), _mm_set1_epi16(1))), 8);
}
__m128i narrowBytes(const uint8_t* bytes, __m128i factor, __m128i offset)
{
    const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(narrowWords(_mm_unpacklo_epi8(loaded, zero), factor, offset),
        narrowWords(_mm_unpackhi_epi8(loaded, zero), factor, offset));
}
#endif

// One row of full-range planar Y, U and V (half-width chroma) packed as video-range
// Y0 U Y1 V, with the rounding of narrowRange: the conversion and the narrowing in one
// pass over the picture instead of two.
void packNarrowedRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, int pairs)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i lumaFactor = _mm_set1_epi16(219), lumaOffset = _mm_set1_epi16(16 * 255 + 127);
    const __m128i chromaFactor = _mm_set1_epi16(224), chromaOffset = _mm_set1_epi16(128 * 31 + 127);
    for (; x + 16 <= pairs; x += 16) {
        const __m128i y0 = narrowBytes(y + 2 * x, lumaFactor, lumaOffset);
        const __m128i y1 = narrowBytes(y + 2 * x + 16, lumaFactor, lumaOffset);
        const __m128i us = narrowBytes(u + x, chromaFactor, chromaOffset);
        const __m128i vs = narrowBytes(v + x, chromaFactor, chromaOffset);
        const __m128i uvLow = _mm_unpacklo_epi8(us, vs);
        const __m128i uvHigh = _mm_unpackhi_epi8(us, vs);
        auto* to = reinterpret_cast<__m128i*>(out + 4 * x);
        _mm_storeu_si128(to, _mm_unpacklo_epi8(y0, uvLow));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi8(y0, uvLow));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi8(y1, uvHigh));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi8(y1, uvHigh));
    }
#endif
    const auto divide255 = [](uint16_t t) { return uint8_t(uint16_t(t + (t >> 8) + 1) >> 8); };
    const auto luma = [&](uint8_t value) { return divide255(uint16_t(value * 219 + 16 * 255 + 127)); };
    const auto chroma = [&](uint8_t value) { return divide255(uint16_t(value * 224 + 128 * 31 + 127)); };
    for (; x < pairs; ++x) {
        out[4 * x] = luma(y[2 * x]);
        out[4 * x + 1] = chroma(u[x]);
        out[4 * x + 2] = luma(y[2 * x + 1]);
        out[4 * x + 3] = chroma(v[x]);
    }
}

} // namespace

struct VideoDecoder::State : DecoderParts {
    SwsContext* scale = nullptr;
    AVPixelFormat outFormat = AV_PIX_FMT_NONE;
    int outBytes = 0; // per pixel
    bool ended = false; // the end was sent: a restart comes before the next packet
    std::vector<uint8_t> padded; // frame data followed by the padding the decoders read ahead into

    // Before the decoder's own parts go.
    ~State() { sws_freeContext(scale); }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::isOpen() const { return state_ != nullptr; }

void VideoDecoder::close() { state_.reset(); }

bool VideoDecoder::open(uint32_t fourCC, int width, int height, int bitCount, const uint8_t* extra, size_t extraSize)
{
    close();
    const int id = CodecTable::videoCodec(fourCC);
    if (id == 0) {
        error_ = "no decoder for this video code";
        return false;
    }
    if (width <= 0 || height == 0 || width > 16384 || height > 16384 || height < -16384) {
        error_ = "invalid frame size";
        return false;
    }
    auto state = std::make_unique<State>();
    if (!state->allocate(id, error_))
        return false;
    AVCodecContext* context = state->context;
    context->width = width;
    context->height = height < 0 ? -height : height;
    context->codec_tag = fourCC;
    context->bits_per_coded_sample = bitCount;
    // One thread: a seek restarts the decoder at a key frame, and frame threads would
    // add their own delay of pictures to every such restart. No low-delay flag: it makes
    // decoders of streams with B-frames hand pictures out in stream order instead of
    // display order.
    context->thread_count = 1;
    if (extraSize > 0 && extraSize < (1u << 20) && !state->setExtraData(extra, extraSize, error_))
        return false;
    if (!state->open(error_))
        return false;
    state_ = std::move(state);
    error_.clear();
    return true;
}

bool VideoDecoder::setOutput(Output output)
{
    if (!state_)
        return false;
    switch (output) {
    case Output::yuy2:
        state_->outFormat = AV_PIX_FMT_YUYV422;
        state_->outBytes = 2;
        break;
    case Output::bgr32:
        state_->outFormat = AV_PIX_FMT_BGRA;
        state_->outBytes = 4;
        break;
    case Output::bgr24:
        state_->outFormat = AV_PIX_FMT_BGR24;
        state_->outBytes = 3;
        break;
    }
    return sws_isSupportedOutput(state_->outFormat) > 0;
}

void VideoDecoder::restart()
{
    if (!state_)
        return;
    avcodec_flush_buffers(state_->context);
    state_->ended = false;
}

bool VideoDecoder::send(const uint8_t* data, size_t size, bool keyFrame, int64_t number)
{
    if (!state_ || state_->outFormat == AV_PIX_FMT_NONE) {
        error_ = "decoder not open";
        return false;
    }
    State& s = *state_;
    if (s.ended) {
        error_ = "packet sent after the end of the stream";
        return false;
    }
    if (size == 0 || size > size_t(INT32_MAX) - AV_INPUT_BUFFER_PADDING_SIZE) {
        error_ = "invalid packet size";
        return false;
    }
    s.padded.assign(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(s.padded.data(), data, size);
    av_packet_unref(s.packet);
    s.packet->data = s.padded.data();
    s.packet->size = int(size);
    s.packet->pts = number;
    s.packet->dts = AV_NOPTS_VALUE;
    if (keyFrame)
        s.packet->flags |= AV_PKT_FLAG_KEY;
    if (const int result = avcodec_send_packet(s.context, s.packet); result < 0) {
        error_ = avText("avcodec_send_packet", result);
        return false;
    }
    return true;
}

bool VideoDecoder::sendEnd()
{
    if (!state_) {
        error_ = "decoder not open";
        return false;
    }
    if (state_->ended)
        return true;
    if (const int result = avcodec_send_packet(state_->context, nullptr); result < 0) {
        error_ = avText("avcodec_send_packet", result);
        return false;
    }
    state_->ended = true;
    return true;
}

VideoDecoder::Received VideoDecoder::receive(uint8_t* out, size_t outSize, int64_t& number)
{
    if (!state_ || state_->outFormat == AV_PIX_FMT_NONE) {
        error_ = "decoder not open";
        return Received::failed;
    }
    State& s = *state_;
    const int result = avcodec_receive_frame(s.context, s.frame);
    if (result == AVERROR(EAGAIN))
        return Received::needMore;
    if (result == AVERROR_EOF)
        return Received::ended;
    if (result < 0) {
        error_ = avText("avcodec_receive_frame", result);
        return Received::failed;
    }
    number = s.frame->pts;
    if (s.frame->width != s.context->width || s.frame->height != s.context->height || s.frame->decode_error_flags) {
        av_frame_unref(s.frame);
        error_ = "damaged frame";
        return Received::failed;
    }
    if (!out) {
        av_frame_unref(s.frame);
        return Received::picture;
    }
    const bool converted = convert(out, outSize);
    av_frame_unref(s.frame);
    return converted ? Received::picture : Received::failed;
}

bool VideoDecoder::convert(uint8_t* out, size_t outSize)
{
    State& s = *state_;
    const int width = s.context->width;
    const int height = s.context->height;
    const size_t rowBytes = (size_t(width) * size_t(s.outBytes) + 3) & ~size_t(3);
    if (outSize < rowBytes * size_t(height)) {
        error_ = "output buffer too small";
        return false;
    }
    // The full-range JPEG formats are the plain ones with the range given separately.
    AVPixelFormat source = AVPixelFormat(s.frame->format);
    bool fullRange = s.frame->color_range == AVCOL_RANGE_JPEG;
    switch (source) {
    case AV_PIX_FMT_YUVJ420P:
        source = AV_PIX_FMT_YUV420P;
        fullRange = true;
        break;
    case AV_PIX_FMT_YUVJ422P:
        source = AV_PIX_FMT_YUV422P;
        fullRange = true;
        break;
    case AV_PIX_FMT_YUVJ444P:
        source = AV_PIX_FMT_YUV444P;
        fullRange = true;
        break;
    default:
        break;
    }
    const bool yuy2 = s.outFormat == AV_PIX_FMT_YUYV422;
    // The common full-range 4:2:0 and 4:2:2 pictures of the JPEG-based codecs are packed
    // and narrowed here in one pass over the picture. Chroma rows are taken as the
    // library's unscaled conversion takes them: one chroma row for every two picture rows
    // in 4:2:0.
    if (yuy2 && fullRange && width % 2 == 0 && (source == AV_PIX_FMT_YUV420P || source == AV_PIX_FMT_YUV422P)) {
        const int chromaShift = source == AV_PIX_FMT_YUV420P ? 1 : 0;
        for (int y = 0; y < height; ++y) {
            const int c = y >> chromaShift;
            packNarrowedRow(s.frame->data[0] + ptrdiff_t(y) * s.frame->linesize[0],
                s.frame->data[1] + ptrdiff_t(c) * s.frame->linesize[1],
                s.frame->data[2] + ptrdiff_t(c) * s.frame->linesize[2], out + rowBytes * size_t(y), width / 2);
        }
        error_.clear();
        return true;
    }
    s.scale = sws_getCachedContext(
        s.scale, width, height, source, width, height, s.outFormat, SWS_POINT, nullptr, nullptr, nullptr);
    if (!s.scale) {
        error_ = "sws_getCachedContext failed";
        return false;
    }
    const int* table = sws_getCoefficients(SWS_CS_ITU601);
    // Packed 4:2:2 keeps the video range of the other YUV sources. The library's range
    // conversion takes its slow general path for that format, so full-range pictures
    // are copied as they are and narrowed by table afterwards.
    if (!yuy2)
        sws_setColorspaceDetails(s.scale, table, fullRange ? 1 : 0, table, 0, 0, 1 << 16, 1 << 16);
    uint8_t* planes[4] = { out, nullptr, nullptr, nullptr };
    int strides[4] = { int(rowBytes), 0, 0, 0 };
    if (s.outFormat != AV_PIX_FMT_YUYV422) {
        // RGB bitmaps are stored bottom-up: write the last row first, stepping backwards.
        planes[0] = out + rowBytes * size_t(height - 1);
        strides[0] = -int(rowBytes);
    }
    sws_scale(s.scale, s.frame->data, s.frame->linesize, 0, height, planes, strides);
    if (yuy2 && fullRange)
        narrowRange(out, rowBytes * size_t(height));
    error_.clear();
    return true;
}

} // namespace Platform::Codec
