// Render::LevelMeter. The peak is the largest sample value, not the largest magnitude, as
// the meter has always shown it; the RMS covers both signs.
#include "render/LevelMeter.h"

#include <algorithm>
#include <cmath>

#include "media/AudioBuffer.h"

namespace Render {

namespace {

// Turns each audio block into peak, RMS and hold levels in dB and queues them until playback
// reaches the block's frame. prepare sets the timing from the frame rate and must run before
// addBlock, which otherwise queues nothing. addBlock measures both channels, update folds the
// results into the channel's state, and take hands out the newest record that is due. One mutex
// guards all state shared between these calls.
int32_t roundHalfAway(double value) { return static_cast<int32_t>(std::lround(value)); }

float toLevel(double amplitude)
{
    // log10 has no finite value here; a block without positive samples arrives as peak 0.
    if (amplitude <= 0)
        return LevelMeter::floor;
    // Full scale 1.0 gives 0 dB, 0.5 about -6 dB, and 0.001 or less gives -60.
    return static_cast<float>(std::clamp(20.0 * std::log10(amplitude), -60.0, 60.0));
}

} // namespace

void LevelMeter::prepare(int32_t videoRate, int32_t videoScale)
{
    std::lock_guard lock(mutex_);
    const double fps = static_cast<double>(videoRate) / std::max(videoScale, 1);
    // The fall per block crosses 60 dB in about one second: 2 dB at 30 fps, with a hold of 90
    // frames and a ring of 12 blocks.
    peakFall_ = 60.0f / static_cast<float>(std::max(1, roundHalfAway(fps)));
    holdLength_ = std::max(1, roundHalfAway(3 * fps));
    const size_t ringLength = static_cast<size_t>(std::max(1, roundHalfAway(0.4 * fps)));
    for (Channel& channel : channels_) {
        channel.displayedPeak = floor;
        channel.hold = floor;
        channel.holdStart = 0;
        channel.ringPosition = 0;
        channel.ring.resize(ringLength, 0.0f);
    }
}

std::array<float, 3> LevelMeter::update(Channel& c, int32_t frame, float peak, float rms)
{
    // A louder block shows at once, a quieter one only lets the peak sink by one step; toLevel
    // keeps it from dropping below the floor.
    c.displayedPeak = std::max(toLevel(peak), c.displayedPeak - peakFall_);
    // An expired hold drops to the peak now displayed, not to the floor.
    if (frame - c.holdStart > holdLength_ || c.displayedPeak > c.hold) {
        c.hold = c.displayedPeak;
        c.holdStart = frame;
    }
    c.ring[static_cast<size_t>(c.ringPosition)] = rms * rms;
    c.ringPosition = (c.ringPosition + 1) % static_cast<int32_t>(c.ring.size());
    // Averages squares over the whole ring, so one block of RMS 0.5 among 11 silent slots reads
    // about -16.8 dB.
    double sum = 0;
    for (float value : c.ring)
        sum += value;
    const float rmsLevel = sum > 0 ? toLevel(std::sqrt(sum / static_cast<double>(c.ring.size()))) : floor;
    return { c.displayedPeak, rmsLevel, c.hold };
}

void LevelMeter::addBlock(int32_t frame, const Media::AudioBuffer& block)
{
    // Measured before locking, so take doesn't wait for the sample loop.
    float peak[2];
    float rms[2];
    const int n = block.samples();
    const float* data[2] = { block.left(), block.right() };
    for (int ch = 0; ch < 2; ++ch) {
        float largest = 0.0f;
        double squares = 0;
        for (int i = 0; i < n; ++i) {
            largest = std::max(largest, data[ch][i]);
            squares += static_cast<double>(data[ch][i]) * data[ch][i];
        }
        peak[ch] = largest;
        rms[ch] = squares > 0 ? static_cast<float>(std::sqrt(squares / std::max(n, 1))) : 0.0f;
    }
    std::lock_guard lock(mutex_);
    // update would index an empty ring and divide by its zero size.
    if (channels_[0].ring.empty())
        return; // not prepared
    LevelRecord record;
    record.frame = frame;
    const auto left = update(channels_[0], frame, peak[0], rms[0]);
    const auto right = update(channels_[1], frame, peak[1], rms[1]);
    record.left = { left[0], left[1], left[2], floor };
    record.right = { right[0], right[1], right[2], floor };
    queue_.push_back(record);
}

LevelRecord LevelMeter::take(int32_t playFrame)
{
    std::lock_guard lock(mutex_);
    // Relies on ascending frames: with 10, 11 and 12 queued, playFrame 11 returns 11 and leaves
    // 12. With nothing due, the previous record is returned again.
    while (!queue_.empty() && queue_.front().frame <= playFrame) {
        current_ = queue_.front();
        queue_.pop_front();
    }
    return current_;
}

void LevelMeter::reset()
{
    std::lock_guard lock(mutex_);
    queue_.clear();
    current_.left.fill(floor);
    current_.right.fill(floor);
    // Ring lengths and timing stay, so addBlock works on without another prepare.
    for (Channel& channel : channels_) {
        channel.displayedPeak = floor;
        channel.hold = floor;
        channel.holdStart = 0;
        channel.ringPosition = 0;
    }
}

} // namespace Render
