// One compressed audio stream decoded into interleaved 16-bit PCM of the source's
// channel count and rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Codec {

class AudioDecoder {
public:
    AudioDecoder();
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Opens a decoder for the stream's WAVE format (the whole stored format block,
    // codec data included). False when no decoder reads the tag or it will not open;
    // error() then says why.
    bool open(const uint8_t* waveFormat, size_t size);
    // The bytes of one compressed packet the decoder takes at a time (the format's
    // block alignment).
    uint32_t packetSize() const { return packetSize_; }
    // Whether one call may take many packets at once (sample-by-sample codecs).
    bool takesManyPackets() const { return manyPackets_; }
    // Decodes one packet and appends its samples to out. False on a decoding error
    // (nothing is appended); error() says why.
    bool decode(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
    // Forgets what the decoder carried over from earlier packets (after a seek).
    void reset();
    void close();
    bool isOpen() const;
    const std::string& error() const { return error_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    uint32_t packetSize_ = 0;
    bool manyPackets_ = false;
    std::string error_;
};

} // namespace Platform::Codec
