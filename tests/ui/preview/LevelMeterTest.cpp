// The levels of a still frame's audio block, the meter's geometry and bands, and the
// time counter's text.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/StringHelper.h"
#include "media/AudioBuffer.h"
#include "ui/preview/LevelMeterControl.h"
#include "ui/preview/LevelRecord.h"

namespace {

using Component::LevelMeterControl;
using Component::LevelRecord;

TEST(LevelMeterTest, StillFrameLevelsUseTheMagnitudeOfEachChannel)
{
    struct Row {
        const char* name;
        int channels;
        std::vector<float> left;
        std::vector<float> right;
        float leftPeak;
        float rightPeak;
    };
    // About -6.02 dB. Levels are held within ±60: a sample of 2000 would be 66 dB, and a peak of 0
    // would be minus infinity.
    const float half = 20 * std::log10(0.5f);
    const Row rows[] = {
        { "silent", 2, { 0, 0 }, { 0, 0 }, -60, -60 },
        { "only negative swings are as loud as positive ones", 2, { -0.5f, -0.25f }, { 0.5f, 0.25f }, half, half },
        { "mono gives both channels", 1, { 0.5f, -0.1f }, {}, half, half },
        { "clamped at 60 dB", 2, { 2000, 0 }, { 0, 0 }, 60, -60 },
    };
    for (const Row& row : rows) {
        Media::AudioBuffer block;
        block.resize(static_cast<int>(row.left.size()), row.channels);
        for (size_t i = 0; i < row.left.size(); ++i) {
            block.left()[i] = row.left[i];
            // The mono row has no right samples, so they may not be indexed there.
            if (row.channels == 2)
                block.right()[i] = row.right[i];
        }
        LevelRecord record;
        record.frame = 7;
        record.setFromBlock(block);
        EXPECT_NEAR(record.left[0], row.leftPeak, 1e-4) << row.name;
        EXPECT_NEAR(record.right[0], row.rightPeak, 1e-4) << row.name;
        // A still frame gives the second pair of entries the same values as the first pair.
        EXPECT_EQ(record.left[2], record.left[0]) << row.name;
        EXPECT_EQ(record.left[3], record.left[1]) << row.name;
        EXPECT_EQ(record.frame, 7);
    }
    Media::AudioBuffer empty;
    LevelRecord record;
    record.setFromBlock(empty);
    EXPECT_EQ(record.left[1], -60);
}

TEST(LevelMeterTest, GeometryAndBands)
{
    LevelMeterControl meter;
    // Width, height, and the dB values where yellow and red begin. The bar spans -60 to 0 dB, so
    // -20 gives 40 ÷ 60 × 100 = 67 and -3 gives 95. Three gaps of 2 pixels leave (30 - 6) ÷ 2 = 12
    // for each bar.
    meter.procMove(30, 100, -20, -3);
    EXPECT_EQ(meter.yellow, 67);
    EXPECT_EQ(meter.red, 95);
    EXPECT_EQ(meter.barWidth, 12);
    EXPECT_EQ(meter.rightX, 16);
    // -10 dB reaches the height 50 ÷ 60 × 100 = 83. Bands count down from the top, so the lit part
    // ends at 100 - 83 = 17.
    meter.record.left = { -10, -30, -10, -30 };
    const auto bands = meter.bands();
    // Green lit to Y, yellow lit from Y to the peak (83), unlit yellow to R, unlit red above.
    EXPECT_EQ(bands[0], (LevelMeterControl::Band { 2, 33, 12, 100, "LevelMeterGreen0" }));
    EXPECT_EQ(bands[1], (LevelMeterControl::Band { 2, 17, 12, 33, "LevelMeterYellow0" }));
    EXPECT_EQ(bands[2], (LevelMeterControl::Band { 2, 5, 12, 17, "LevelMeterYellow1" }));
    EXPECT_EQ(bands[3], (LevelMeterControl::Band { 2, 0, 12, 5, "LevelMeterRed1" }));

    // 3 dB is past the top of the scale; the red band stops at 0 and does not run beyond the bar.
    meter.record.left = { 3, 0, 3, 0 };
    const auto loud = meter.bands();
    EXPECT_EQ(loud[2], (LevelMeterControl::Band { 2, 0, 12, 5, "LevelMeterRed0" }));

    LevelMeterControl narrow;
    // The gaps alone would need 6 pixels, more than the whole width, so the bar is held at a
    // minimum of 1.
    narrow.procMove(5, 100, -20, -3);
    EXPECT_EQ(narrow.barWidth, 1);
}

TEST(LevelMeterTest, TimeCounterText)
{
    // Hundredths are cut off, not rounded (1.999 shows as 01.99), and hours run past 99 without
    // wrapping.
    struct Row {
        double seconds;
        const wchar_t* text;
    };
    for (const Row row : { Row { 0, L"00:00:00.00" }, Row { 3661.999, L"01:01:01.99" }, Row { 360000, L"100:00:00.00" },
             Row { -1.5, L"-00:00:01.50" } })
        EXPECT_EQ(System::formatTimeCode(row.seconds), row.text);
}

} // namespace
