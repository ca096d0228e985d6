// The generator and the two fixed textures built from it.
#include "media/NoiseTexture.h"

#include <algorithm>
#include <utility>

namespace Resource {

// Fills the two square textures from one seeded generator, so equal seeds give equal texels. Both
// builders copy the seed into a local state before drawing, share nothing else and can run in
// either order. One shuffles an even ramp; the other blurs white noise and stretches it to a fixed
// span. The generator's result is also its next state, so a change to its constants or shifts
// alters every later texel.
uint64_t NoiseTexture::step(uint64_t& x)
{
    uint64_t t = 97555u * x - 135829u * (x / 135829u);
    t = t ^ (t << 17) ^ 0x137BD137BD137BD1ull;
    t = t ^ (t >> 19) ^ 0x37BD137BD137BD13ull;
    t = t ^ (t << 41) ^ 0x7BD137BD137BD137ull;
    x = t ^ (t >> 47) ^ 0xBD137BD137BD137Bull;
    return x;
}

std::vector<float> NoiseTexture::randomValues()
{
    // 256 × 256 = 65536 texels. The ramp runs from 0.5 / 65536 to 65535.5 / 65536, so 0 and 1
    // themselves never occur.
    constexpr uint32_t count = size * size;
    std::vector<float> values(count);
    for (uint32_t k = 0; k < count; ++k)
        values[k] = (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
    uint64_t state = seed;
    // Swapping only moves values, so each ramp value still occurs exactly once after the four
    // swaps per texel.
    for (uint32_t k = 0; k < count; ++k)
        for (int i = 0; i < 4; ++i)
            std::swap(values[k], values[step(state) % count]);
    return values;
}

std::vector<float> NoiseTexture::noiseValues()
{
    constexpr uint32_t count = size * size;
    std::vector<double> raw(count);
    uint64_t state = seed;
    // The remainder lies in 0 … 2^32, so the scaled value lies in 0 … 1 with both ends possible.
    for (double& value : raw)
        value = static_cast<double>(step(state) % 4294967297ull) * 0x1p-32;

    // The blur writes to a second buffer, since each sum needs its neighbours unblurred.
    std::vector<double> blurred(count);
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            double sum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // The weights add up to 16; the sum is not divided by it because the stretch
                    // below removes any common scale.
                    const int weight = dx == 0 && dy == 0 ? 4 : (dx == 0 || dy == 0 ? 2 : 1);
                    // Neighbours wrap round the edges, so the texture tiles. Adding size keeps the
                    // unsigned sum right for -1: x = 0 gives 255.
                    const uint32_t sx = (x + size + static_cast<uint32_t>(dx)) % size;
                    const uint32_t sy = (y + size + static_cast<uint32_t>(dy)) % size;
                    sum += weight * raw[sy * size + sx];
                }
            }
            blurred[y * size + x] = sum;
        }
    }
    const auto [low, high] = std::minmax_element(blurred.begin(), blurred.end());
    const double minimum = *low;
    const double range = *high - *low;
    std::vector<float> values(count);
    for (uint32_t k = 0; k < count; ++k)
        values[k] = static_cast<float>((blurred[k] - minimum) / range - 0.5);
    return values;
}

} // namespace Resource
