// Media time of a frame: speed integrated over the sections, loop, backwards play and
// the play range.
#include "effect/media/InputMovieEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementBase.h"
#include "effect/movement/MovementList.h"

namespace Effect {

// Turns a timeline frame into a time in the media, in seconds. rawTime gets it from the speed
// summed over the frames or, for an animated position, from the position item itself;
// wrapPlayPosition then loops it within the play range and moves backwards play to the range's
// end. getPlayPosition clamps the result for a picture, while getAudioPlayPosition reports a time
// beyond the media instead. The movement of the play position selects the mode: none means speed,
// movieRange a start and an end, and any other an animated position.
InputMovieEffect::PositionMode InputMovieEffect::positionMode() const
{
    if (!playPosition->movement || playPosition->movement == MovementList::noMove())
        return PositionMode::speed;
    if (playPosition->movement == MovementList::movieRange())
        return PositionMode::range;
    return PositionMode::animated;
}

bool InputMovieEffect::speedIsConstant() const
{
    return !playSpeed->movement || playSpeed->movement == MovementList::noMove();
}

std::pair<double, double> InputMovieEffect::getPlayRange() const
{
    if (positionMode() != PositionMode::range)
        return { 0.0, mediaLength };
    // The inner max keeps the upper limit from falling below 0, since std::clamp needs ordered
    // limits.
    const double start = std::clamp(playPosition->valueAt(0), 0.0, std::max(0.0, mediaLength));
    // An end that is not above 0 or lies beyond the media means the media's end. For 60 seconds of
    // media, values 10 and 40 give 10 to 40, 10 and 0 give 10 to 60, and 10 and 5 give the empty
    // range 10 to 10.
    double end = playPosition->valueAt(playPosition->values.size() > 1 ? 1 : 0);
    if (end > 0 && end <= mediaLength)
        end = std::max(end, start);
    else
        end = mediaLength;
    return { start, end };
}

double InputMovieEffect::getMediaTimeAtFrame(const SceneRate& scene, const ObjectFrames& object, double frame) const
{
    const double p0 = playPosition->valueAt(0);
    const double secondsPerFrame = scene.secondsPerFrame();
    // Speed is a percentage: at 30 frames per second and speed 50, 60 frames advance the media by
    // 1 second.
    if (speedIsConstant())
        return p0 + (frame - object.start) * secondsPerFrame * playSpeed->valueAt(0) * 0.01;
    // The speed holds still within a section, at the value of the section's first point.
    const auto sectionStart = [&](size_t i) -> double {
        if (i == 0)
            return object.start;
        // Middle points count from the object's start, while frame is on the timeline, so the
        // start has to be added.
        if (i - 1 < object.middlePoints.size())
            return object.start + object.middlePoints[i - 1];
        return object.end + 1;
    };
    // Counts the middle points at or before frame, which must be in ascending order. With start
    // 100 and points 30 and 60, frame 130 already belongs to section 1.
    const size_t current = size_t(std::upper_bound(object.middlePoints.begin(), object.middlePoints.end(), frame,
                                      [&](double f, int point) { return f < object.start + point; })
        - object.middlePoints.begin());
    double time = p0;
    // Adds the sections already completed; the return adds the part of the current one. With
    // speeds 100 and 200, a middle point at 30 and 30 frames per second, 45 frames give 1 + 1 = 2
    // seconds after p0.
    for (size_t i = 0; i < current; ++i)
        time += playSpeed->valueAt(int(i)) * 0.01 * (sectionStart(i + 1) - sectionStart(i)) * secondsPerFrame;
    return time + playSpeed->valueAt(int(current)) * 0.01 * (frame - sectionStart(current)) * secondsPerFrame;
}

double InputMovieEffect::wrapPlayPosition(double t, std::pair<double, double> range) const
{
    const auto [s, e] = range;
    // The sign of the first speed value alone decides the direction, even if later sections
    // differ.
    const bool backwards = playSpeed->valueAt(0) < 0 && positionMode() != PositionMode::animated;
    if (loop && loop->value) {
        // An empty range would make fmod divide by zero and return NaN.
        if (e - s <= 0)
            return s;
        // fmod keeps the sign of t - s. Forwards, a negative rest is raised into the range;
        // backwards, a positive one is lowered below s, because the return adds the range length.
        // For 10 to 20 played backwards, t = -4 gives a = -4, then 6, and finally 16.
        const double a = std::fmod(t - s, e - s);
        t = s + a;
        if (backwards) {
            if (a > 0)
                t = s + a - (e - s);
        } else if (a < 0) {
            t = s + a + (e - s);
        }
    }
    // Backwards play starts at the end of the range and runs down.
    return backwards ? t + (e - s) : t;
}

double InputMovieEffect::rawTime(const RenderContext& section, const SceneRate& scene, double frame) const
{
    // Without an object there are no frames to count from, so the position item's own value is
    // used in the other modes too.
    if (positionMode() != PositionMode::animated && section.object)
        return getMediaTimeAtFrame(scene, *section.object, frame);
    return float(playPosition->getValueAtFrame(section, frame));
}

double InputMovieEffect::getPlayPosition(const RenderContext& section, const SceneRate& scene, double frameOffset) const
{
    const auto range = getPlayRange();
    const double t = wrapPlayPosition(rawTime(section, scene, section.frame + frameOffset), range);
    // A look-ahead may pass the end of the play range, up to the end of the media: in a range of
    // 10 to 20 within 60 seconds, 20.5 stays 20.5 with a positive offset and becomes 20 without
    // one.
    const double upper = frameOffset > 0 && positionMode() != PositionMode::animated ? mediaLength : range.second;
    return std::clamp(t, range.first, std::max(range.first, upper));
}

double InputMovieEffect::getAudioPlayPosition(
    const RenderContext& section, const SceneRate& scene, double frameOffset) const
{
    const auto range = getPlayRange();
    const double t = wrapPlayPosition(rawTime(section, scene, section.frame + frameOffset), range);
    // Clamping as for pictures would hold the sound at the edge of the range; the result lies one
    // second past the media instead. The range's end itself counts as outside.
    if (t < range.first || t >= range.second)
        return mediaLength + 1;
    return t;
}

double InputMovieEffect::getSectionSpeed(const RenderContext& section) const
{
    const int index = section.position.sectionIndex;
    double speed = playSpeed->valueAt(index) * 0.01;
    // An animated position sets the direction itself: going from 30 down to 10 at speed 100 gives
    // -1.
    if (positionMode() == PositionMode::animated && playPosition->valueAt(index + 1) < playPosition->valueAt(index))
        speed = -speed;
    return speed;
}

double InputMovieEffect::getElapsedMediaTime(const RenderContext& section, const SceneRate& scene) const
{
    const int start = section.object ? section.object->start : 0;
    // Applies the current section's speed to the whole time since the object's start, unlike the
    // sum over sections in getMediaTimeAtFrame, and drops the direction.
    return std::abs(getSectionSpeed(section)) * (section.frame - start) * scene.secondsPerFrame();
}

} // namespace Effect
