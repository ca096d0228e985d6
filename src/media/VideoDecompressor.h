// A compressed video stream of a file reader decoded one frame at a time into an
// uncompressed bitmap that ImageBuffer::convertFrom copies into an image.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/DataBuffer.h"
#include "media/BitmapHeader.h"
#include "platform/codec/VideoDecoder.h"

namespace Media {

class VideoDecompressor {
public:
    // Opens a decoder for code over the stream's source format; false when none reads it.
    bool open(uint32_t code);
    // Chooses the output form: "YUY2" at 16 bits, or plain RGB (compression 0) at 32
    // or 24 bits. False when the decoder cannot give it.
    bool begin(uint32_t compression, uint16_t bitCount);
    using Received = Platform::Codec::VideoDecoder::Received;
    // The decoder's send/receive steps (see Platform::Codec::VideoDecoder): packets go in
    // in stream order, pictures come out in display order, not one for one.
    void restart() { decoder_.restart(); }
    // number comes back with the packet's picture (Received's number).
    bool send(const void* frameData, uint32_t frameSize, bool notKeyFrame, int64_t number);
    bool sendEnd() { return decoder_.sendEnd(); }
    // The next picture into outputBuffer; failed when no picture could be had, the
    // buffer then holds no frame of this stream, and error() says why.
    Received receive(int64_t& number);
    // The same straight into out (outputFormat's rows, as the format stores them), which
    // saves a copy of the picture; outputBuffer keeps what it held.
    Received receiveInto(void* out, size_t outSize, int64_t& number);
    // The next picture dropped unconverted: one decoded on the way to a later one.
    Received skip(int64_t& number);
    void end();
    bool isOpen() const { return decoder_.isOpen(); }
    const std::string& error() const { return decoder_.error(); }

    System::DataBuffer sourceFormat; // the stored bitmap header and the codec's own bytes
    BitmapHeader outputFormat;
    System::DataBuffer outputBuffer;

private:
    Platform::Codec::VideoDecoder decoder_;
    bool begun_ = false;
};

} // namespace Media
