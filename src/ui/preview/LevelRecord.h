// Component::LevelRecord: the levels a preview pane shows: a frame followed by, per channel,
// peak, RMS, peak hold and RMS hold in dB (−60 when silent), and how a still frame's audio
// block becomes one.
#pragma once

#include <array>
#include <cstdint>

namespace Media {
class AudioBuffer;
}

namespace Component {

struct LevelRecord {
    static constexpr float floor = -60.0f;
    static constexpr float ceiling = 60.0f;

    int32_t frame = 0;
    std::array<float, 4> left { floor, floor, floor, floor };
    std::array<float, 4> right { floor, floor, floor, floor };

    // Every level back to −60 (the frame stays).
    void silence();
    // The levels of a still frame's block: each channel's peak magnitude and RMS, both
    // also standing for the hold values. A mono block gives both channels the same. The
    // frame stays.
    void setFromBlock(const Media::AudioBuffer& block);
    // 20·log10(value) within [−60, 60]; −60 for 0 or less.
    static float toDecibels(float value);
};

} // namespace Component
