// Frequency analyses of an audio block: the banded level spectrum and the Fourier magnitudes.
#pragma once

#include <array>
#include <vector>

namespace Media {

class AudioBuffer;

constexpr int fftSize = 2048;
constexpr int fftBins = 1024;
constexpr int spectrumBands = 512;
constexpr int maxSpectrumValues = 1024;

// In-place complex transform of 2048 points in natural bin order, not normalised.
void fft2048(std::array<float, fftSize>& re, std::array<float, fftSize>& im);

// Integrates 1024 power values, constant over each bin, into 512 logarithmic bands.
void integrateSpectrumBands(const std::array<float, fftBins>& power, std::array<float, spectrumBands>& bands);

// The band levels brought to n values: the maximum of the bands that round to one value
// when n ≤ 512, linear interpolation when n > 512.
std::vector<float> resampleSpectrum(const std::vector<float>& bandLevels, int n);
// The last smoothing over neighbours, wider as more values are asked for (none below 16).
std::vector<float> smoothSpectrum(const std::vector<float>& values);

// min(count, 1024) smoothed band levels in 0 … 32767, the maxima over every window of both channels.
std::vector<float> audioSpectrum(const AudioBuffer& block, int count);

// 1024 magnitudes in 0 … 32767 of the mono sum's last window.
std::vector<float> audioFourier(const AudioBuffer& block);

} // namespace Media
