// Min/max summaries: each range's extremes start at 0, so a pair always spans the centre line.
#include "media/WaveformBuffer.h"

#include <algorithm>
#include <cstring>

#include "media/AudioBuffer.h"

namespace Media {

namespace {

// Reduces audio blocks to byte pairs, mapping samples from -1..1 onto 0..255 with 128 as the
// centre: -1 gives 0, 0.5 gives 192, and 1 would give 256 and is clamped to 255. Storage starts
// zeroed, so an unwritten or null block reads (0, 0) while a silent one reads (128, 128).
uint8_t toByte(float value)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>((value + 1.0f) * 128.0f), 0, 255));
}

} // namespace

WaveformBuffer::WaveformBuffer(uint32_t blocks)
{
    pairs_.allocRounded(static_cast<uint64_t>(blocks) * bytesPerBlock, bytesPerBlock);
    pairCount_ = blocks * pairsPerBlock;
    if (pairCount_ > 0)
        std::memset(pairs_.data(), 0, byteSize());
}

void WaveformBuffer::summarizeBlock(const AudioBuffer* block, int index)
{
    // Index 3 needs at least 512 pairs; the 64-bit product cannot wrap for a large index.
    if (index < 0 || static_cast<uint64_t>(pairCount_) < (static_cast<uint64_t>(index) + 1) * pairsPerBlock)
        return;
    uint8_t* out = pairs_.data() + static_cast<size_t>(index) * bytesPerBlock;
    if (!block) {
        std::memset(out, 0, bytesPerBlock);
        return;
    }
    const uint32_t n = static_cast<uint32_t>(std::max(block->samples(), 0));
    const float* l = block->left();
    const float* r = block->right();
    uint32_t begin = 0;
    for (uint32_t q = 1; q <= pairsPerBlock; ++q) {
        // Rounding down spreads the remainder: 1000 samples end at 7, 15, 23 and finally 1000.
        // Below 128 samples some ranges are empty and give (128, 128).
        const uint32_t end = static_cast<uint32_t>(static_cast<uint64_t>(n) * q / pairsPerBlock);
        float minimum = 0.0f;
        float maximum = 0.0f;
        for (uint32_t i = begin; i < end; ++i) {
            minimum = std::min({ minimum, l[i], r[i] });
            maximum = std::max({ maximum, l[i], r[i] });
        }
        out[2 * (q - 1)] = toByte(minimum);
        out[2 * (q - 1) + 1] = toByte(maximum);
        begin = end;
    }
}

} // namespace Media
