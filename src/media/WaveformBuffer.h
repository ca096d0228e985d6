// The timeline's compact min/max summary of an audio file: 128 byte pairs per block.
#pragma once

#include <cstdint>

#include "media/AlignedBuffer.h"

namespace Media {

class AudioBuffer;

class WaveformBuffer {
public:
    static constexpr uint32_t pairsPerBlock = 128;
    static constexpr uint32_t bytesPerBlock = 2 * pairsPerBlock;

    // Room for `blocks` blocks, every byte 0 (the summary of missing blocks).
    explicit WaveformBuffer(uint32_t blocks);

    // Writes the pairs of block number `index` from the block's samples; a null block
    // writes zeros, and an index beyond the storage writes nothing.
    void summarizeBlock(const AudioBuffer* block, int index);

    // (minimum, maximum) bytes, pair after pair.
    const uint8_t* pairs() const { return pairs_.data(); }
    uint32_t pairCount() const { return pairCount_; }
    uint32_t byteSize() const { return 2 * pairCount_; }

private:
    System::AlignedBuffer pairs_;
    uint32_t pairCount_ = 0;
};

} // namespace Media
