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
    // Decodes one frame and writes it into out as a device-independent bitmap: RGB rows
    // bottom-up, each padded to a multiple of 4 bytes, YUY2 rows top-down. keyFrame
    // restarts a decoder that predicts from earlier frames. False when no picture came
    // out (a damaged frame, or a decoder still waiting for a key frame); out is then
    // left as it was and error() says why.
    bool decode(const uint8_t* data, size_t size, bool keyFrame, uint8_t* out, size_t outSize);
    void close();
    bool isOpen() const;
    const std::string& error() const { return error_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string error_;
};

} // namespace Platform::Codec
