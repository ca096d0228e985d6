// Audio conversion over the codec layer, in whole packets of the format's block size.
#include "media/AudioDecompressor.h"

#include <cstring>

#include "foundation/Exception.h"
#include "foundation/Log.h"

namespace Media {

bool AudioDecompressor::begin()
{
    // Without a format block the function returns before outputFormat is touched.
    if (sourceFormat.size() == 0)
        return false;
    const WaveFormat source = WaveFormat::read(sourceFormat.data(), sourceFormat.size());
    outputFormat = {};
    outputFormat.formatTag = 1;
    outputFormat.channels = source.channels;
    outputFormat.samplesPerSec = source.samplesPerSec;
    outputFormat.bitsPerSample = 16;
    // Two bytes per sample and channel: stereo at 44100 Hz gives a blockAlign of 4 and 176400
    // bytes per second.
    outputFormat.blockAlign = uint16_t(source.channels * 2);
    outputFormat.avgBytesPerSec = uint32_t(source.channels) * 2 * source.samplesPerSec;
    return openStream();
}

// The buffer size is derived from outputFormat, so that has to be filled in first, as begin()
// does.
bool AudioDecompressor::openStream()
{
    if (!decoder_.open(static_cast<const uint8_t*>(sourceFormat.data()), sourceFormat.size())) {
        System::Log::info("Media::AudioDecompressor::openStream", "no audio decoder: %s", decoder_.error().c_str());
        return false;
    }
    // Two seconds of output, and never less than two packets, so one second of source
    // always fits beside a carried-over remainder.
    uint64_t bytes = uint64_t(outputFormat.avgBytesPerSec) * 2;
    if (bytes < uint64_t(decoder_.packetSize()) * 2)
        bytes = uint64_t(decoder_.packetSize()) * 2;
    // The limit is 256 MiB, which also keeps the narrowing to 32 bits below exact. The decoder is
    // already open here and is closed again before failing.
    if (bytes > (1u << 28)) {
        decoder_.close();
        return false;
    }
    sourceBuffer.allocMemory(uint32_t(bytes));
    sourceLength = 0;
    outputBuffer.clear();
    pendingBytes = 0;
    return true;
}

void AudioDecompressor::insertSourceData(const void* bytes, uint32_t count)
{
    // The sum is formed in 64 bits so it cannot wrap, and the check precedes the copy, so a
    // refused insert leaves the waiting bytes as they were.
    if (uint64_t(sourceLength) + count > sourceBuffer.size())
        throw System::Exception("Media::AudioDecompressor::insertSourceData", "not enough source buffer.");
    std::memcpy(static_cast<uint8_t*>(sourceBuffer.data()) + sourceLength, bytes, count);
    sourceLength += count;
}

void AudioDecompressor::decode()
{
    // Output of the previous call is dropped here, so it must be taken before decoding again.
    outputBuffer.clear();
    pendingBytes = 0;
    const uint32_t packet = decoder_.packetSize();
    auto* source = static_cast<uint8_t*>(sourceBuffer.data());
    uint32_t used = 0;
    // The test for 0 prevents a division by zero below. With packets of 1000 bytes and 3500
    // waiting, 3000 are decoded, in one call or in three depending on the decoder, and 500 stay.
    while (packet > 0 && sourceLength - used >= packet) {
        const uint32_t whole = (sourceLength - used) / packet * packet;
        const uint32_t step = decoder_.takesManyPackets() ? whole : packet;
        if (!decoder_.decode(source + used, step, outputBuffer))
            throw System::Exception(
                "Media::AudioDecompressor::decode", "audio decode failed.", decoder_.error().c_str());
        used += step;
    }
    // The remainder moves to the front, where insertSourceData appends to it. If no whole packet
    // was waiting, used is 0 and the bytes move onto themselves, which memmove permits.
    std::memmove(source, source + used, sourceLength - used);
    sourceLength -= used;
    // pendingData() counts back from the end of outputBuffer, so lowering pendingBytes advances
    // its start without moving data.
    pendingBytes = uint32_t(outputBuffer.size());
}

void AudioDecompressor::resetSource()
{
    // Waiting bytes and decoder state go together, since a partial packet from the old position
    // cannot be completed by bytes from the new one.
    sourceLength = 0;
    pendingBytes = 0;
    outputBuffer.clear();
    decoder_.reset();
}

} // namespace Media
