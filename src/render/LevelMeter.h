// Render::LevelMeter: the playback level meter: per-channel peak with fall and hold, and a
// running RMS, one record per audio block, handed out as the picture reaches its frame.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace Media {
class AudioBuffer;
}

namespace Render {

// Levels in dB, -60 … 60: peak, RMS, peak hold and a fourth value kept at -60.
struct LevelRecord {
    int32_t frame = 0;
    std::array<float, 4> left { -60.0f, -60.0f, -60.0f, -60.0f };
    std::array<float, 4> right { -60.0f, -60.0f, -60.0f, -60.0f };
};

// Blocks are added on the audio render thread; records are taken on the main thread.
class LevelMeter {
public:
    static constexpr float floor = -60.0f;

    // Fall, hold and RMS window for a scene of rate ÷ scale frames per second.
    void prepare(int32_t videoRate, int32_t videoScale);
    // The levels of frame's block, queued for take().
    void addBlock(int32_t frame, const Media::AudioBuffer& block);
    // Drops the records up to playFrame; the last one dropped becomes the current record.
    LevelRecord take(int32_t playFrame);
    void reset();

private:
    struct Channel {
        float displayedPeak = floor;
        float hold = floor;
        int32_t holdStart = 0;
        int32_t ringPosition = 0;
        std::vector<float> ring; // squared RMS of the last blocks
    };
    // Updates the channel with a block's peak and RMS; returns {peak, RMS, hold} levels.
    std::array<float, 3> update(Channel& channel, int32_t frame, float peak, float rms);

    mutable std::mutex mutex_;
    Channel channels_[2];
    float peakFall_ = 0.0f;
    int32_t holdLength_ = 1;
    std::deque<LevelRecord> queue_;
    LevelRecord current_;
    friend struct LevelMeterProbe; // tests read the hold's length and the records waiting
};

} // namespace Render
