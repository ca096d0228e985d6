/*
 * Owns the libavcodec objects a decoder needs and takes them through their set-up: allocate first,
 * then the context's fields and any extra data, then open. Failures come back as false with a
 * text, and the destructor frees everything whichever step was reached.
 */
#include "platform/codec/DecoderParts.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace Platform::Codec {

DecoderParts::~DecoderParts()
{
    // These calls accept null pointers, so a partly allocated set is freed correctly.
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
}

bool DecoderParts::allocate(int codecId, std::string& error)
{
    codec = avcodec_find_decoder(AVCodecID(codecId));
    context = avcodec_alloc_context3(codec);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (context && frame && packet)
        return true;
    error = "out of memory";
    return false;
}

bool DecoderParts::setExtraData(const uint8_t* bytes, size_t size, std::string& error)
{
    // Allocated with the library's own allocator because avcodec_free_context releases it; the
    // zeroed extra bytes form the padding.
    context->extradata = static_cast<uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!context->extradata) {
        error = "out of memory";
        return false;
    }
    std::memcpy(context->extradata, bytes, size);
    context->extradata_size = int(size);
    return true;
}

bool DecoderParts::open(std::string& error)
{
    if (const int result = avcodec_open2(context, codec, nullptr); result < 0) {
        error = avText("avcodec_open2", result);
        return false;
    }
    return true;
}

std::string avText(const char* call, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return std::string(call) + " failed: " + text;
}

} // namespace Platform::Codec
