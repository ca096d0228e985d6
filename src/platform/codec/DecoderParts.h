// What every libavcodec decoder here holds and does alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace Platform::Codec {

// A decoder's context, a frame and a packet, freed together.
struct DecoderParts {
    const AVCodec* codec = nullptr;
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    DecoderParts() = default;
    DecoderParts(const DecoderParts&) = delete;
    DecoderParts& operator=(const DecoderParts&) = delete;
    ~DecoderParts();

    // Allocates the three for the decoder of a codec id; false with error set to "out of
    // memory" when one is missing.
    bool allocate(int codecId, std::string& error);
    // Opens the decoder once the context is filled in; false with libavcodec's error.
    bool open(std::string& error);
    // Gives the context the codec's own bytes, followed by the padding the decoders read
    // ahead into; false with error set to "out of memory".
    bool setExtraData(const uint8_t* bytes, size_t size, std::string& error);
};

// "<call> failed: <libavcodec's text for code>".
std::string avText(const char* call, int code);

} // namespace Platform::Codec
