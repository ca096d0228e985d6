// The code-to-decoder tables, built once on first use whatever thread asks first.
#include "platform/codec/CodecTable.h"

#include <unordered_map>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace Platform::Codec {
namespace {

constexpr uint32_t code(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16
        | uint32_t(uint8_t(text[3])) << 24;
}

// Only decoders the codec library actually has enter the table, so a lookup that
// succeeds always opens.
template <typename Key> void add(std::unordered_map<Key, int>& table, Key key, AVCodecID id)
{
    if (avcodec_find_decoder(id))
        table.emplace(key, int(id));
}

// The library's own log would write to the terminal; what a caller needs to know comes
// back as the decoders' error texts.
void quietLibraryLog()
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
}

const std::unordered_map<uint32_t, int>& videoTable()
{
    quietLibraryLog();
    // A function-local static is initialised exactly once even when several readers
    // open files on different threads at the same time.
    static const std::unordered_map<uint32_t, int> table = [] {
        std::unordered_map<uint32_t, int> built;
        const std::pair<uint32_t, AVCodecID> entries[] = {
            { code("MJPG"), AV_CODEC_ID_MJPEG },
            { code("AVRN"), AV_CODEC_ID_MJPEG },
            { code("JPGL"), AV_CODEC_ID_MJPEG },
            { code("H264"), AV_CODEC_ID_H264 },
            { code("X264"), AV_CODEC_ID_H264 },
            { code("AVC1"), AV_CODEC_ID_H264 },
            { code("FMP4"), AV_CODEC_ID_MPEG4 },
            { code("XVID"), AV_CODEC_ID_MPEG4 },
            { code("DIVX"), AV_CODEC_ID_MPEG4 },
            { code("DX50"), AV_CODEC_ID_MPEG4 },
            { code("MP4V"), AV_CODEC_ID_MPEG4 },
            { code("MPG2"), AV_CODEC_ID_MPEG2VIDEO },
            { code("HFYU"), AV_CODEC_ID_HUFFYUV },
            { code("FFVH"), AV_CODEC_ID_FFVHUFF },
            { code("FFV1"), AV_CODEC_ID_FFV1 },
            { code("ULRG"), AV_CODEC_ID_UTVIDEO },
            { code("ULRA"), AV_CODEC_ID_UTVIDEO },
            { code("ULY0"), AV_CODEC_ID_UTVIDEO },
            { code("ULY2"), AV_CODEC_ID_UTVIDEO },
            { code("CVID"), AV_CODEC_ID_CINEPAK },
            { code("MSVC"), AV_CODEC_ID_MSVIDEO1 },
            { code("CRAM"), AV_CODEC_ID_MSVIDEO1 },
            { code("VP80"), AV_CODEC_ID_VP8 },
            { code("VP90"), AV_CODEC_ID_VP9 },
            { code("HEVC"), AV_CODEC_ID_HEVC },
            { code("H265"), AV_CODEC_ID_HEVC },
            { code("MAGY"), AV_CODEC_ID_MAGICYUV },
            { code("UYVY"), AV_CODEC_ID_RAWVIDEO },
            { code("YV12"), AV_CODEC_ID_RAWVIDEO },
        };
        for (const auto& [key, id] : entries)
            add(built, key, id);
        return built;
    }();
    return table;
}

const std::unordered_map<uint32_t, int>& audioTable()
{
    quietLibraryLog();
    static const std::unordered_map<uint32_t, int> table = [] {
        std::unordered_map<uint32_t, int> built;
        // Only codecs whose packets are whole blocks of the format's block size: the
        // stream is cut into packets that way, without a parser.
        const std::pair<uint32_t, AVCodecID> entries[] = {
            { 0x0002, AV_CODEC_ID_ADPCM_MS },
            { 0x0006, AV_CODEC_ID_PCM_ALAW },
            { 0x0007, AV_CODEC_ID_PCM_MULAW },
            { 0x0011, AV_CODEC_ID_ADPCM_IMA_WAV },
            { 0x0031, AV_CODEC_ID_GSM_MS },
        };
        for (const auto& [key, id] : entries)
            add(built, key, id);
        return built;
    }();
    return table;
}

} // namespace

uint32_t CodecTable::upperCase(uint32_t fourCC)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t byte = (fourCC >> shift) & 0xFF;
        if (byte >= 'a' && byte <= 'z')
            byte -= 'a' - 'A';
        result |= byte << shift;
    }
    return result;
}

int CodecTable::videoCodec(uint32_t fourCC)
{
    const auto& table = videoTable();
    const auto found = table.find(upperCase(fourCC));
    return found == table.end() ? 0 : found->second;
}

int CodecTable::audioCodec(uint32_t formatTag)
{
    const auto& table = audioTable();
    const auto found = table.find(formatTag);
    return found == table.end() ? 0 : found->second;
}

} // namespace Platform::Codec
