// Compressed sound from a file into a decompressor.
#include "plugin/CompressedAudioFeed.h"

#include <algorithm>

#include "foundation/File.h"
#include "media/AudioDecompressor.h"

namespace Plugin {

namespace {

// More than a second of any compressed sound a reader takes at once, so that a chunk of
// a sound file that plays is read in one piece.
constexpr uint64_t sliceBytes = uint64_t { 1 } << 20;

} // namespace

void CompressedAudioFeed::feed(System::File& file, uint64_t count, Media::AudioDecompressor& decompressor)
{
    while (count > 0) {
        const auto n = static_cast<uint32_t>(std::min(count, sliceBytes));
        if (slice_.size() < n)
            slice_.resize(n);
        file.readBlock(slice_.data(), n);
        decompressor.insertSourceData(slice_.data(), n);
        count -= n;
    }
}

} // namespace Plugin
