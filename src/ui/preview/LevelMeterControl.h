// Component::LevelMeterControl: the two bars of the audio level meter beside the preview:
// lit and unlit bands split at the yellow and red thresholds, 5 dB ticks, the peak-hold
// marker and the RMS notch.
#pragma once

#include <string>
#include <vector>

#include "ui/preview/LevelRecord.h"

namespace Component {

class LevelMeterControl {
public:
    // A filled band of the meter: x from left to left + width, y from top to bottom.
    struct Band {
        int left;
        int top;
        int width;
        int bottom;
        std::string brush;
        bool operator==(const Band&) const = default;
    };

    // Lays the meter out for a control of width × height with the two thresholds in dB.
    void procMove(int width, int height, int thresholdYellow, int thresholdRed);
    // What the meter paints for its record, in order, over a `Background` fill.
    std::vector<Band> bands() const;
    // Bar position of a level, 0 at the bottom … meter length.
    int position(float decibels) const;

    LevelRecord record;
    int leftX = 2;
    int rightX = 0;
    int height = 0;
    int barWidth = 1;
    int length = 1;
    int marker = 3;
    int yellow = 0;
    int red = 0;

private:
    void channel(std::vector<Band>& out, int x, const std::array<float, 4>& levels) const;
};

} // namespace Component
