// The analyses work on windows of 2048 samples; a block shorter than a window, and the
// last partial window, wrap around to the block's start rather than being padded, so a
// short loop is analysed as the repeating sound it stands for.
#include "media/AudioSpectrum.h"

#include <algorithm>
#include <cmath>

#include "media/AudioBuffer.h"
#include "media/RawAudioBuffer.h"

namespace Media {

namespace {

constexpr float angleStep = 0.0030679617f; // 2π / 2048
constexpr float levelScale = 48.0f;
// Taken off after scaling, so a band stays at level 0 until the root of its power passes 64 / 48,
// about 1.33.
constexpr float levelOffset = 64.0f;
constexpr float maxLevel = 32767.0f;

void fillWindow(std::array<float, fftSize>& re, const float* channel, int n, int off)
{
    // For n = 3000 and off = 2048 this reads samples 2048 to 2999 and then 0 to 1095. n must be
    // above 0 for the remainder, which the loop in forEachWindow ensures.
    for (int k = 0; k < fftSize; ++k)
        re[k] = channel[(off + k) % n];
}

// Calls visit(re, im) after the transform of every window of a channel of n samples.
template <typename Visit> void forEachWindow(const float* channel, int n, Visit visit)
{
    std::array<float, fftSize> re;
    std::array<float, fftSize> im;
    // Windows do not overlap: 3000 samples give two, at 0 and 2048. im needs no setup here because
    // fft2048 clears it.
    for (int off = 0; off < n; off += fftSize) {
        fillWindow(re, channel, n, off);
        fft2048(re, im);
        visit(re, im);
    }
}

// Weighted mean over the neighbours that exist; weight(k) is the weight of index k.
template <typename Weight> float weightedMean(const std::vector<float>& values, int m, int reach, Weight weight)
{
    const int size = static_cast<int>(values.size());
    float sum = 0.0f;
    float weights = 0.0f;
    // The range is cut at both ends of the array, and dividing by the weights actually used keeps
    // a constant input constant there too. Index m itself is in the range, so its weight keeps the
    // divisor above 0.
    for (int k = std::max(m - reach, 0); k <= std::min(m + reach, size - 1); ++k) {
        const float w = weight(k);
        sum += w * values[k];
        weights += w;
    }
    return sum / weights;
}

} // namespace

// Reads 512 band values whatever n is, so smoothed must hold at least that many.
std::vector<float> resampleSpectrum(const std::vector<float>& smoothed, int n)
{
    std::vector<float> out(n, 0.0f);
    if (n <= spectrumBands) {
        for (int s = 0; s < spectrumBands; ++s) {
            // Rounds s * n / 512 to the nearest index. For n = 100, band 2 goes to 0 (456 / 512)
            // and band 3 to 1 (556 / 512).
            const int t = (s * n + spectrumBands / 2) / spectrumBands;
            // Rounding can reach n itself, as bands 510 and 511 do for n = 100; that index lies
            // past the end.
            if (t < n)
                out[t] = std::max(out[t], smoothed[s]);
        }
        return out;
    }
    for (int j = 0; j < n; ++j) {
        const float x = static_cast<float>(j * spectrumBands) / static_cast<float>(n);
        const int i = static_cast<int>(x);
        // The weight of the lower band. For n = 1024 and j = 3, x is 1.5, so bands 1 and 2 count
        // half each.
        const float lambda = static_cast<float>(i + 1) - x;
        // Past the last band the neighbour counts as 0, so for n = 1024 the final value is half of
        // band 511.
        const float next = i + 1 < spectrumBands ? smoothed[i + 1] : 0.0f;
        out[j] = lambda * smoothed[i] + (1.0f - lambda) * next;
    }
    return out;
}

std::vector<float> smoothSpectrum(const std::vector<float>& values)
{
    const int n = static_cast<int>(values.size());
    if (n < 16)
        return values;
    std::vector<float> out(n);
    if (n < 128) {
        // The side weight grows with n against a fixed 512 in the middle, 128 for n = 64. At 128
        // it would reach 256, the same 1:2:1 ratio the wider branch starts with.
        const float side = static_cast<float>(2 * n);
        for (int m = 0; m < n; ++m)
            out[m] = weightedMean(values, m, 1, [&](int k) { return k == m ? 512.0f : side; });
        return out;
    }
    // The reach grows with n: 1 at 128 values and 8 at 1024, where the weights fall from 9 in the
    // middle to 1 at distance 8.
    const int r = n / 128;
    for (int m = 0; m < n; ++m)
        out[m] = weightedMean(values, m, r, [&](int k) { return static_cast<float>(r + 1 - std::abs(k - m)); });
    return out;
}

void fft2048(std::array<float, fftSize>& re, std::array<float, fftSize>& im)
{
    // The input is purely real, so whatever the caller left in im is discarded.
    im.fill(0.0f);
    // Puts the samples in bit-reversed order, which the in-place passes below need to end in
    // natural order. j counts upwards from the top bit, with the inner loop carrying downwards: i
    // = 1, 2, 3 gives j = 1024, 512, 1536.
    for (int i = 1, j = 0; i < fftSize; ++i) {
        int bit = fftSize >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping when i is below j exchanges a pair once; doing it for both would undo it. im is
        // all zero and needs no reordering.
        if (i < j)
            std::swap(re[i], re[j]);
    }
    // Combines transforms of length span into ones of twice that length, in 11 passes from 1 to
    // 1024. step scales k to the 2048-point angle.
    for (int span = 1; span < fftSize; span <<= 1) {
        const int step = fftSize / (2 * span);
        for (int k = 0; k < span; ++k) {
            const float theta = angleStep * static_cast<float>(k * step);
            const float wr = std::cos(theta);
            // The sine is taken with a positive sign. For real input this gives the conjugate of
            // the opposite convention, so powers and magnitudes are the same.
            const float wi = std::sin(theta);
            for (int p = k; p < fftSize; p += 2 * span) {
                const int q = p + span;
                const float tr = re[q] * wr - im[q] * wi;
                const float ti = re[q] * wi + im[q] * wr;
                // The q values are written first because they need the old p values, which the
                // next two lines overwrite.
                re[q] = re[p] - tr;
                im[q] = im[p] - ti;
                re[p] += tr;
                im[p] += ti;
            }
        }
    }
}

void integrateSpectrumBands(const std::array<float, fftBins>& power, std::array<float, spectrumBands>& bands)
{
    // The last band ends just below the top bin; reading past it counts as silence.
    const auto at = [&](int k) { return k < fftBins ? power[k] : 0.0f; };
    // Multiplied in 512 times, this takes g from 2 to 768. The ninth-power term adds up to 256 at
    // the last band, so the top edge comes to about 1024, the number of bins. Bins 0 and 1 lie
    // below the first edge.
    const float ratio = std::pow(384.0f, 1.0f / 512.0f);
    float g = 2.0f;
    float f = 2.0f;
    for (int j = 0; j < spectrumBands; ++j) {
        g *= ratio;
        const float c = 256.0f * std::pow(static_cast<float>(j + 1) / 512.0f, 9.0f) + g;
        const int h = static_cast<int>(f);
        float band = 0.0f;
        // A band narrower than one bin takes the power interpolated at its lower edge, times its
        // width. From 10.25 to 10.75 that is (0.25 * bin 11 + 0.75 * bin 10) * 0.5.
        if (c - f < 1.0f) {
            const float lambda = static_cast<float>(h + 1) - f;
            band = ((1.0f - lambda) * at(h + 1) + lambda * at(h)) * (c - f);
        } else {
            // A wider band adds its partial first bin, the whole bins and its partial last bin.
            // From 100.25 to 103.5 that is 0.75 of bin 100, all of 101 and 102, and half of 103. A
            // whole-numbered f skips this step, as the loop then starts at h.
            if (f != static_cast<float>(h))
                band += (static_cast<float>(h + 1) - f) * at(h);
            const int end = static_cast<int>(c);
            for (int k = static_cast<int>(std::ceil(f)); k < end; ++k)
                band += at(k);
            band += (c - static_cast<float>(end)) * at(end);
        }
        bands[j] = band;
        // The next band starts where this one ends, leaving no gap or overlap.
        f = c;
    }
}

std::vector<float> audioSpectrum(const AudioBuffer& block, int count)
{
    // A count of 0 or less still yields one value. A block without samples gives n zeros, since
    // the maxima stay at 0.
    const int n = std::min(std::max(count, 1), maxSpectrumValues);
    std::vector<float> maxima(spectrumBands, 0.0f);
    const int samples = block.samples();
    if (samples > 0 && block.channels() > 0) {
        std::array<float, fftBins> power;
        std::array<float, fftBins> filled;
        std::array<float, spectrumBands> bands;
        const auto visit = [&](const std::array<float, fftSize>& re, const std::array<float, fftSize>& im) {
            for (int k = 0; k < fftBins; ++k)
                power[k] = re[k] * re[k] + im[k] * im[k];
            // A single-bin dip between two louder bins is filled from the quieter neighbour.
            filled = power;
            // Neighbours are read from power, not filled, so one filled bin cannot spread into the
            // next. Powers 9, 1, 4 turn the middle into 4, while a peak such as 1, 9, 4 is
            // unchanged.
            for (int k = 1; k <= 510; ++k)
                filled[k] = std::max(power[k], std::min(power[k - 1], power[k + 1]));
            integrateSpectrumBands(filled, bands);
            for (int j = 0; j < spectrumBands; ++j) {
                // A band power of 100 gives 10 * 48 - 64 = 416.
                const float level = std::clamp(std::sqrt(bands[j]) * levelScale - levelOffset, 0.0f, maxLevel);
                maxima[j] = std::max(maxima[j], level);
            }
        };
        forEachWindow(block.left(), samples, visit);
        // For a mono block right() is the same array, so this pass repeats the first and leaves
        // the maxima unchanged.
        forEachWindow(block.right(), samples, visit);
    }
    std::vector<float> smoothed(spectrumBands);
    for (int m = 0; m < spectrumBands; ++m)
        smoothed[m] = weightedMean(maxima, m, 1, [&](int k) { return k == m ? 2.0f : 1.0f; });
    // Resampling comes first because smoothSpectrum chooses its width from the number of values it
    // is given.
    return smoothSpectrum(resampleSpectrum(smoothed, n));
}

std::vector<float> audioFourier(const AudioBuffer& block)
{
    std::vector<float> magnitudes(fftBins, 0.0f);
    if (block.samples() <= 0 || block.channels() <= 0)
        return magnitudes;
    RawAudioBuffer mono;
    // These fields select the mono float layout in convertTo, which writes left + right. A mono
    // block is therefore doubled, 0.25 becoming 0.5, as both pointers name one array.
    mono.formatTag = 3;
    mono.bitsPerSample = 32;
    mono.channels = 1;
    mono.blockAlign = 4;
    block.convertTo(mono);
    forEachWindow(mono.bytes.dataAs<float>(), static_cast<int>(mono.samples),
        [&](const std::array<float, fftSize>& re, const std::array<float, fftSize>& im) {
            // Plain assignment, where audioSpectrum keeps maxima, so a later window replaces an
            // earlier one. For 3000 samples the result comes from samples 2048 to 2999 followed by
            // 0 to 1095.
            for (int j = 0; j < fftBins; ++j)
                magnitudes[j] = std::min(std::sqrt(re[j] * re[j] + im[j] * im[j]) * levelScale, maxLevel);
        });
    return magnitudes;
}

} // namespace Media
