/*
 * Turns a level record into filled rectangles for a two-bar meter, with levels measured in pixels
 * up from the bottom. procMove() has to run first, because position(), bands() and channel() read
 * the geometry and thresholds it leaves in the shared fields. bands() then runs channel() for the
 * left and the right levels, and within a channel later bands cover earlier ones.
 */
#include "ui/preview/LevelMeterControl.h"

#include <algorithm>
#include <cmath>

namespace Component {

namespace {

int roundHalfAway(double value)
{
    return static_cast<int>(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

} // namespace

void LevelMeterControl::procMove(int width, int heightPixels, int thresholdYellow, int thresholdRed)
{
    height = heightPixels;
    leftX = 2;
    // Two pixels stay free at each side and between the bars: width 30 gives 12-pixel bars at x 2
    // and 16, the second ending at 28.
    barWidth = std::max((width - 6) / 2, 1);
    rightX = barWidth + 4;
    length = heightPixels > 1 ? heightPixels : 1;
    marker = std::max(heightPixels / 200, 3);
    auto threshold = [this](int t) {
        const double clamped = std::clamp(t, -60, 0);
        // −18 dB on a 200-pixel meter gives 200 · 42 / 60 = 140.
        return roundHalfAway(length * std::clamp((clamped + 60) / 60, 0.0, 1.0));
    };
    yellow = threshold(thresholdYellow);
    red = threshold(thresholdRed);
}

int LevelMeterControl::position(float decibels) const
{
    return roundHalfAway(length * std::clamp((60.0 + decibels) / 60.0, 0.0, 1.0));
}

std::vector<LevelMeterControl::Band> LevelMeterControl::bands() const
{
    std::vector<Band> out;
    channel(out, leftX, record.left);
    channel(out, rightX, record.right);
    return out;
}

void LevelMeterControl::channel(std::vector<Band>& out, int x, const std::array<float, 4>& levels) const
{
    // a and b count upward from the meter's bottom but a Band counts downward, so the larger value
    // b becomes the top edge.
    auto band = [&](int a, int b, const char* brush) { out.push_back({ x, height - b, barWidth, height - a, brush }); };
    const int g = position(levels[0]);
    if (g < yellow) {
        band(0, g, "LevelMeterGreen0");
        band(g, yellow, "LevelMeterGreen1");
        band(yellow, red, "LevelMeterYellow1");
        band(red, length, "LevelMeterRed1");
    } else if (g < red) {
        band(0, yellow, "LevelMeterGreen0");
        band(yellow, g, "LevelMeterYellow0");
        band(g, red, "LevelMeterYellow1");
        band(red, length, "LevelMeterRed1");
    } else {
        band(0, yellow, "LevelMeterGreen0");
        band(yellow, red, "LevelMeterYellow0");
        band(red, g, "LevelMeterRed0");
        band(g, length, "LevelMeterRed1");
    }
    for (int d = -5; d >= -55; d -= 5) {
        const int p = position(static_cast<float>(d));
        band(p, p + 1, "Background");
    }
    // Index 2 is the peak hold; its marker comes after the ticks, so no tick cuts through it.
    const int h = position(levels[2]);
    band(std::max(h - marker, 0), h,
        h < yellow    ? "LevelMeterGreen0"
            : h < red ? "LevelMeterYellow0"
                      : "LevelMeterRed0");
    const int r = position(levels[1]);
    band(std::max(r - marker, 0), r, "Background");
}

} // namespace Component
