// Each period draws its own random strengths from a sequence keyed by the object and the
// period's number, so any frame computes its shake without knowing the frames before it.
#include "builtin/deformation/QuakeFilter.h"

#include <cmath>
#include <numbers>

#include "builtin/common/RandomSequence.h"
#include "builtin/deformation/ElapsedTime.h"
#include "effect/context/VideoContext.h"

namespace Effect {

namespace {
// The seed counter's step between the octaves of the complex shake.
constexpr int64_t octaveSeedStep = 3571;
} // namespace

QuakeFilter::QuakeFilter()
    : BuiltinEffect(L"振動", typeFilter, mediaVideo, mediaVideo, L"アニメーション効果")
{
}

int64_t QuakeFilter::keyOf(const RenderContext& section)
{
    const uint32_t end = section.object ? static_cast<uint32_t>(section.object->end) : 0;
    const uint32_t start = section.object ? static_cast<uint32_t>(section.object->start) : 0;
    const auto layer = static_cast<uint32_t>(section.layerIndex);
    const auto part = static_cast<uint32_t>(section.drawIndex);
    const uint32_t key = ((((((end << 4) ^ layer) << 4) ^ start) << 8) ^ part);
    return static_cast<int32_t>(key);
}

QuakeFilter::Offset QuakeFilter::offsetAt(const RenderContext& section) const
{
    Offset result;
    auto p = static_cast<int64_t>(std::round(period.getValue(section)));
    if (p < 1)
        return result;
    const double ax = x.getValue(section), ay = y.getValue(section), az = z.getValue(section);
    const int frames = ElapsedTime::frames(section);
    const int64_t key = keyOf(section);
    const bool random = randomStrength.value != 0;
    double weight = 1;
    for (int64_t octave = 0; p >= 1; ++octave) {
        // Periods are whole frames, so the elapsed periods need no frame rate.
        const double tau = static_cast<double>(frames) / static_cast<double>(p);
        const double n = std::floor(tau);
        const auto index = static_cast<int64_t>(n);
        double phase = (tau - n) * std::numbers::pi;
        if (index % 2 != 0)
            phase += std::numbers::pi;
        if (!random) {
            const double s = std::sin(phase) * weight;
            result.x += ax * s;
            result.y += ay * s;
            result.z += az * s;
        } else {
            const double e = (p == 1 ? std::cos(phase) : std::sin(phase)) * weight;
            RandomSequence sequence(index + octave * octaveSeedStep, key);
            const double u1 = sequence.next(), u2 = sequence.next(), u3 = sequence.next();
            result.x += u1 * e * ax;
            result.y += u2 * e * ay;
            result.z += u3 * e * az;
        }
        if (!complex.value)
            break;
        p /= 2;
        weight /= 2;
    }
    return result;
}

std::unique_ptr<Media::ResourceBuffer> QuakeFilter::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    const Offset offset = offsetAt(section);
    DrawRecord& record = VideoContext::of(section).drawRecord;
    record.x += static_cast<float>(offset.x);
    record.y += static_cast<float>(offset.y);
    record.z += static_cast<float>(offset.z);
    return image;
}

} // namespace Effect
