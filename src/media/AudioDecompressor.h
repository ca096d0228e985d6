// A compressed audio stream of a file reader turned into 16-bit PCM of the source's
// channel count and rate, fed and drained in pieces as the reader walks the file.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/DataBuffer.h"
#include "media/WaveFormat.h"
#include "platform/codec/AudioDecoder.h"

namespace Media {

class AudioDecompressor {
public:
    // False when there is no source format; otherwise sets the 16-bit PCM output
    // format and returns whether a decoder opened for the source's format tag.
    bool begin();
    // Finds a decoder for the source format tag and sizes the buffers to two seconds
    // of output.
    bool openStream();
    // Appends compressed bytes after those still waiting; throws "not enough source
    // buffer." when they do not fit.
    void insertSourceData(const void* bytes, uint32_t count);
    // Converts every whole packet waiting; the rest stays for the next call. The
    // result is the last pendingBytes bytes before outputEnd(). A decoding error throws.
    void decode();
    // Forgets waiting source bytes and the decoder's carried state (after a seek).
    void resetSource();
    bool isOpen() const { return decoder_.isOpen(); }

    // The converted bytes not yet taken begin here.
    const uint8_t* pendingData() const { return outputBuffer.data() + outputBuffer.size() - pendingBytes; }

    System::DataBuffer sourceFormat; // the stored format block, codec data included
    WaveFormat outputFormat;
    System::DataBuffer sourceBuffer;
    uint32_t sourceLength = 0; // bytes waiting in sourceBuffer
    std::vector<uint8_t> outputBuffer; // a conversion may yield more than two seconds
    uint32_t pendingBytes = 0;

private:
    Platform::Codec::AudioDecoder decoder_;
};

} // namespace Media
