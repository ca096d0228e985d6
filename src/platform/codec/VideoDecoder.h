// One compressed video stream decoded a frame at a time into an uncompressed frame of
// the caller's choice: packed 4:2:2 (YUY2), 32-bit or 24-bit BGR rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Platform::Codec {

class VideoDecoder {
public:
    enum class Output { yuy2, bgr32, bgr24 };

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens a decoder for fourCC with the stream's frame size; extra holds the bytes
    // that follow the bitmap header (codec set-up data). False when no decoder reads
    // the code or it will not open; error() then says why.
    bool open(uint32_t fourCC, int width, int height, int bitCount, const uint8_t* extra, size_t extraSize);
    // Chooses the output form; false when it cannot be produced.
    bool setOutput(Output output);
    // The decoder follows libavcodec's send/receive contract: a packet in need not give a
    // picture out at once (a stream with B-frames holds pictures back until the ones
    // shown before them are decoded), and pictures come out in display order. The
    // caller takes pictures with receive() until it says needMore, then sends the next
    // packet in stream order, or sendEnd() when none is left.
    enum class Received { picture, needMore, ended, failed };

    // Forgets every packet and picture in flight: the next packet sent must be a key
    // frame. Also the way back after sendEnd().
    void restart();
    // Hands the next packet over, with a number of the caller's that comes back with its
    // picture. Call only after receive() said needMore. False when the decoder refuses
    // it; error() then says why.
    bool send(const uint8_t* data, size_t size, bool keyFrame, int64_t number);
    // No packet follows: the pictures held back come out, then receive() says ended.
    bool sendEnd();
    // Takes the next picture in display order and writes it into out as a
    // device-independent bitmap: RGB rows bottom-up, each padded to a multiple of 4
    // bytes, YUY2 rows top-down. A null out drops the picture unconverted (a frame only
    // decoded on the way to a later one). number is set to the number of the packet the
    // picture came from, also for a damaged one. failed: a damaged picture or a decoder
    // fault, out is then left as it was and error() says why.
    Received receive(uint8_t* out, size_t outSize, int64_t& number);
    void close();
    bool isOpen() const;
    const std::string& error() const { return error_; }

private:
    bool convert(uint8_t* out, size_t outSize);

    struct State;
    std::unique_ptr<State> state_;
    std::string error_;
};

} // namespace Platform::Codec
