// Smooth random walk between two values. The random numbers depend only on the item,
// the object's layer, draw index and start frame, so every render repeats exactly.
#include "effect/movement/RandomMove.h"

#include <algorithm>

#include "effect/context/ObjectFrames.h"
#include "effect/context/RenderContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementMath.h"
#include "effect/movement/SectionPosition.h"
#include "foundation/Math.h"
#include "foundation/StringHelper.h"

namespace Effect {

// Draws a pseudo-random target between the item's first two values for each period and runs a
// smooth curve through them. The seed and a target's number fully determine that target, so no
// state passes between frames and they can be computed in any order. Altering the hash, the mixing
// or their constants changes the motion in existing projects.
RandomMove::RandomMove()
    : MovementBase(L"ランダム移動", -1, -1, -1, 2, true, true, false, { 15.0 })
{
}

uint32_t RandomMove::itemHash(const EffectItemNumber& item)
{
    // FNV-1a over the UTF-16 little-endian bytes, so the hash is the same on every platform.
    uint64_t h = 0xCBF29CE484222325ull;
    for (char16_t unit : System::toUtf16(item.name)) {
        for (uint8_t byte : { static_cast<uint8_t>(unit & 0xFF), static_cast<uint8_t>(unit >> 8) }) {
            h ^= byte;
            h *= 0x100000001B3ull;
        }
    }
    const uint32_t scaled = ((static_cast<uint32_t>(item.scale) << 8) ^ static_cast<uint32_t>(item.maxValue)) << 8;
    return scaled ^ static_cast<uint32_t>(h >> 32) ^ static_cast<uint32_t>(item.minValue) ^ static_cast<uint32_t>(h);
}

double RandomMove::random(int32_t seed, int32_t key)
{
    const uint64_t s = static_cast<uint64_t>(static_cast<int64_t>(seed));
    // Sign extension gives negative keys a fixed pattern; key -1 is needed during the first
    // period.
    const uint64_t j = static_cast<uint64_t>(static_cast<int64_t>(key));
    uint64_t x = s * 135829u + j * 97553u;
    x = (x ^ (x << 17) ^ 0x137BD137BD137BD1ull) + s;
    x = (x ^ (x >> 19) ^ 0x37BD137BD137BD13ull) + j;
    x = (x ^ (x << 41) ^ 0x7BD137BD137BD137ull) + s;
    x = (x ^ (x >> 47) ^ 0xBD137BD137BD137Bull) + j;
    uint64_t y = x * 97555u - (x / 135829u) * 135829u;
    y = y ^ (y << 17) ^ 0x137BD137BD137BD1ull;
    y = y ^ (y >> 19) ^ 0x37BD137BD137BD13ull;
    y = y ^ (y << 41) ^ 0x7BD137BD137BD137ull;
    y = y ^ (y >> 47) ^ 0xBD137BD137BD137Bull;
    // The remainder runs from 0 to 2^32 inclusive, so the result lies in 0 to 1 with both ends
    // possible.
    const float r = static_cast<float>(y % 4294967297ull) * (1.0f / 4294967296.0f);
    return static_cast<double>(r);
}

double RandomMove::getValue(
    const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const
{
    const std::vector<double>& params = item.currentMovementParams();
    // Truncated to an int and at least 1; values an int cannot hold are kept in range.
    const double wanted = params.empty() ? 1.0 : params[0];
    // 15.7 becomes 15 and 0.5 becomes 1; NaN fails the comparison and also becomes 1, so the
    // division by period never meets zero.
    const int period = wanted >= 1.0 ? static_cast<int>(std::min(wanted, 2147483647.0)) : 1;

    const uint32_t start = context.object ? static_cast<uint32_t>(context.object->start) : 0u;
    // Draw index 1 and start 100 give 356 << 8 = 91136, which leaves the low byte free for the
    // layer index.
    const uint32_t placement = ((static_cast<uint32_t>(context.drawIndex) << 8) ^ start) << 8;
    const auto seed = static_cast<int32_t>(itemHash(item) ^ placement ^ static_cast<uint32_t>(context.layerIndex));

    // Offset 40 with period 15 gives k 2 and f 2/3: the curve runs between targets 2 and 3, while
    // 1 and 4 shape its ends.
    const double x = position.offset / period;
    const int k = static_cast<int>(x);
    const double f = x - k;

    const double low = item.valueAt(0);
    const double range = item.valueAt(1) - low;
    auto target = [&](int key) { return low + range * random(seed, key); };
    const double r0 = target(k - 1), r1 = target(k), r2 = target(k + 1), r3 = target(k + 2);
    const double q0 = System::Math::splineControl(r0, r1, r2);
    const double q1 = System::Math::splineControl(r3, r2, r1);
    return MovementMath::bezier(r1, q0, q1, r2, f);
}

// The item's values are bounds, not stops on a path, so a line joining them would not show the
// motion.
bool RandomMove::canDrawTrajectory(const EffectItemNumber&) const { return false; }

} // namespace Effect
