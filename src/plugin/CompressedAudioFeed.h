// The compressed sound a file reader hands to its decompressor, read a slice at a time.
#pragma once

#include <cstdint>
#include <vector>

namespace Media {
class AudioDecompressor;
}

namespace System {
class File;
}

namespace Plugin {

class CompressedAudioFeed {
public:
    // Reads count bytes from where file stands and appends them to the bytes waiting in
    // the decompressor. Throws the decompressor's "not enough source buffer." when they do
    // not all fit, and the file's errors. The slices bound what is read before that: a
    // damaged header can make a chunk as large as the file.
    void feed(System::File& file, uint64_t count, Media::AudioDecompressor& decompressor);

private:
    std::vector<uint8_t> slice_; // kept from read to read
};

} // namespace Plugin
