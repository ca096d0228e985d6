/*
 * Measures the peak and RMS of an audio block's two channels and stores them as decibels limited
 * to the record's range.
 */
#include "ui/preview/LevelRecord.h"

#include <algorithm>
#include <cmath>

#include "media/AudioBuffer.h"

namespace Component {

namespace {

// Peak magnitude and RMS of one channel: a block that only swings negative is as loud as
// its mirror image.
std::array<float, 2> channelLevels(const float* samples, int count)
{
    float peak = 0;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
        // Summed in double, so a long block of small squares keeps its precision.
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    const float rms = count > 0 && sum > 0 ? static_cast<float>(std::sqrt(sum / count)) : 0.0f;
    return { peak, rms };
}

} // namespace

void LevelRecord::silence()
{
    left.fill(floor);
    right.fill(floor);
}

float LevelRecord::toDecibels(float value)
{
    // The negated test also sends NaN to the floor, before log10 sees it.
    if (!(value > 0))
        return floor;
    return std::clamp(20.0f * std::log10(value), floor, ceiling);
}

void LevelRecord::setFromBlock(const Media::AudioBuffer& block)
{
    // Without channels the count is 0, so no sample is read and the levels all end at the floor.
    const int count = block.channels() > 0 ? block.samples() : 0;
    const auto l = channelLevels(block.left(), count);
    const auto r = channelLevels(block.right(), count);
    const float lp = toDecibels(l[0]), lr = toDecibels(l[1]);
    const float rp = toDecibels(r[0]), rr = toDecibels(r[1]);
    left = { lp, lr, lp, lr };
    right = { rp, rr, rp, rr };
}

} // namespace Component
