// The frequency analyses: the transform equals the plain DFT, silence gives zeros, a sine
// peaks in its band, and the channel and wrap-around rules hold.
#include "media/AudioSpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "media/AudioBlockBuffer.h"

using namespace Media;

namespace {

AudioBlockBuffer sineBlock(int samples, double bin, float leftAmplitude, float rightAmplitude)
{
    AudioBlockBuffer block;
    block.resize(samples, 2);
    for (int i = 0; i < samples; ++i) {
        const float s = static_cast<float>(std::sin(2.0 * std::numbers::pi * bin * i / fftSize));
        block.left()[i] = leftAmplitude * s;
        block.right()[i] = rightAmplitude * s;
    }
    return block;
}

// The band whose [start, end) holds the bin, from the band edges in double precision.
int bandOfBin(double bin)
{
    double start = 2.0;
    for (int j = 0; j < spectrumBands; ++j) {
        const double end = 256.0 * std::pow((j + 1) / 512.0, 9.0) + 2.0 * std::pow(384.0, (j + 1) / 512.0);
        if (bin >= start && bin < end)
            return j;
        start = end;
    }
    return -1;
}

TEST(AudioSpectrumTransform, MagnitudesEqualThePlainDft)
{
    std::array<float, fftSize> re;
    std::array<float, fftSize> im;
    for (int t = 0; t < fftSize; ++t)
        re[t] = static_cast<float>(std::sin(0.37 * t) + 0.5 * std::cos(1.9 * t + 0.3) + ((t * 7919) % 13) / 13.0 - 0.5);
    const std::array<float, fftSize> input = re;
    im.fill(123.0f); // the transform starts from a real signal whatever im held
    fft2048(re, im);
    for (int k : { 0, 1, 2, 60, 117, 511, 512, 1023, 1024, 2047 }) {
        std::complex<double> sum = 0.0;
        for (int t = 0; t < fftSize; ++t)
            sum += static_cast<double>(input[t]) * std::polar(1.0, -2.0 * std::numbers::pi * k * t / fftSize);
        const double magnitude = std::hypot(re[k], im[k]);
        EXPECT_NEAR(magnitude, std::abs(sum), 1e-3 * std::max(1.0, std::abs(sum))) << k;
    }
}

TEST(AudioSpectrumLevels, SilenceAndEmptyBlocksGiveZeros)
{
    AudioBlockBuffer silent;
    silent.resize(4800, 2);
    silent.clear();
    const AudioBlockBuffer empty;
    for (const AudioBlockBuffer* block : std::initializer_list<const AudioBlockBuffer*> { &silent, &empty }) {
        for (const auto& [count, size] :
            { std::pair { 1, 1 }, { 10, 10 }, { 100, 100 }, { 700, 700 }, { 5000, 1024 } }) {
            const auto spectrum = block->getSpectrum(count);
            ASSERT_EQ(spectrum.size(), static_cast<size_t>(size)) << count;
            EXPECT_TRUE(std::all_of(spectrum.begin(), spectrum.end(), [](float v) { return v == 0.0f; })) << count;
        }
        const auto fourier = block->getFourier();
        ASSERT_EQ(fourier.size(), 1024u);
        EXPECT_TRUE(std::all_of(fourier.begin(), fourier.end(), [](float v) { return v == 0.0f; }));
    }
}

TEST(AudioSpectrumLevels, SinePeaksInItsBand)
{
    for (double bin : { 12.0, 43.0, 100.0, 400.0, 800.0 }) {
        const auto spectrum = sineBlock(fftSize, bin, 0.05f, 0.05f).getSpectrum(512);
        const int peak = static_cast<int>(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
        // Several narrow bands may share the sine's one bin; smoothing spreads by one band.
        EXPECT_GE(peak, bandOfBin(bin) - 2) << bin;
        EXPECT_LE(peak, bandOfBin(bin + 0.999) + 2) << bin;
        EXPECT_GT(spectrum[peak], 100.0f) << bin;
        EXPECT_LE(spectrum[peak], 32767.0f) << bin;
    }
}

TEST(AudioSpectrumLevels, ChannelsGiveMaximaWhileFourierSumsThem)
{
    const AudioBlockBuffer leftOnly = sineBlock(fftSize, 100.0, 1.0f, 0.0f);
    const AudioBlockBuffer both = sineBlock(fftSize, 100.0, 1.0f, 1.0f);
    EXPECT_EQ(leftOnly.getSpectrum(256), both.getSpectrum(256));
    const auto single = sineBlock(fftSize, 3.0, 0.001f, 0.0f).getFourier();
    const auto doubled = sineBlock(fftSize, 3.0, 0.001f, 0.001f).getFourier();
    EXPECT_GT(single[3], 10.0f);
    EXPECT_NEAR(doubled[3], 2.0f * single[3], 1e-3f * single[3]);
}

TEST(AudioSpectrumWindows, ShortBlocksWrapAroundAndTheLastWindowWinsInFourier)
{
    AudioBlockBuffer shortBlock;
    shortBlock.resize(100, 2);
    AudioBlockBuffer repeated;
    repeated.resize(fftSize, 2);
    for (int i = 0; i < 100; ++i)
        shortBlock.left()[i] = shortBlock.right()[i] = 0.001f * static_cast<float>((i * 37) % 100 - 50);
    for (int i = 0; i < fftSize; ++i)
        repeated.left()[i] = repeated.right()[i] = shortBlock.left()[i % 100];
    EXPECT_EQ(shortBlock.getFourier(), repeated.getFourier());
    EXPECT_EQ(shortBlock.getSpectrum(64), repeated.getSpectrum(64));

    // A loud first window and a quiet second one: Fourier keeps only the second.
    AudioBlockBuffer twoWindows = sineBlock(2 * fftSize, 5.0, 1.0f, 1.0f);
    std::fill_n(twoWindows.left() + fftSize, fftSize, 0.0f);
    std::fill_n(twoWindows.right() + fftSize, fftSize, 0.0f);
    const auto fourier = twoWindows.getFourier();
    EXPECT_TRUE(std::all_of(fourier.begin(), fourier.end(), [](float v) { return v == 0.0f; }));
}

TEST(AudioSpectrumResampling, ValuesAreResampledAndSmoothedByTheirCount)
{
    std::vector<float> bands(spectrumBands, 0.0f);
    bands[100] = 512.0f;
    bands[101] = 256.0f;
    // Few values: the maximum of the bands that round to one value.
    const auto ten = resampleSpectrum(bands, 10);
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten[2], 512.0f); // (100 × 10 + 256) / 512 = 2
    EXPECT_EQ(std::count(ten.begin(), ten.end(), 0.0f), 9);
    EXPECT_EQ(smoothSpectrum(ten), ten); // under 16 values nothing is smoothed
    // More values than bands: interpolation with the band past the end taken as 0.
    const auto many = resampleSpectrum(bands, 1024);
    EXPECT_EQ(many[200], 512.0f);
    EXPECT_EQ(many[201], 384.0f);
    bands.assign(spectrumBands, 0.0f);
    bands[511] = 100.0f;
    EXPECT_EQ(resampleSpectrum(bands, 1024)[1023], 50.0f);

    struct Case {
        int n;
        int spike;
        std::vector<std::pair<int, float>> expected;
    };
    const Case cases[] = {
        // 16 … 127 values: weights 2n, 512, 2n.
        { 100, 50, { { 49, 200.0f / 912.0f }, { 50, 512.0f / 912.0f }, { 51, 200.0f / 912.0f }, { 52, 0.0f } } },
        { 100, 0, { { 0, 512.0f / 712.0f }, { 1, 200.0f / 912.0f } } },
        // 128 values and more: r = n / 128, triangle weights r + 1 − |k − m|.
        { 256, 100, { { 100, 3.0f / 9.0f }, { 101, 2.0f / 9.0f }, { 102, 1.0f / 9.0f }, { 103, 0.0f } } },
        { 256, 255, { { 255, 3.0f / 6.0f }, { 254, 2.0f / 8.0f } } },
    };
    for (const Case& c : cases) {
        std::vector<float> values(c.n, 0.0f);
        values[c.spike] = 1.0f;
        const auto smoothed = smoothSpectrum(values);
        for (const auto& [index, value] : c.expected)
            EXPECT_FLOAT_EQ(smoothed[index], value) << c.n << " " << index;
    }
}

} // namespace
