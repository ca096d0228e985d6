// The time control's mapping from the frame being rendered to the frame shown.
#include "builtin/control/TimeControl.h"

#include <algorithm>
#include <cmath>

#include "edit/Scene.h"
#include "effect/context/AudioContext.h"
#include "effect/context/VideoContext.h"
#include "effect/core/ControlEffectNames.h"
#include "effect/movement/MovementList.h"
#include "render/AudioSection.h"
#include "render/RenderSection.h"

namespace Effect {

TimeControl::TimeControl()
    : BuiltinEffect(timeControlName, typeControl, mediaVideoAudio, 5, L"オブジェクト制御")
{
    // Every new time control plays its range once from start to end: 0 % at its first
    // point, 100 % at its last, at constant speed.
    if (const MovementBase* linear = MovementList::linearSpeed()) {
        position.movement = linear;
        position.values.assign(2, 0);
        position.setValue(0, 0);
        position.setValue(100, 1);
    }
}

namespace {
// The whole frame of a mapped time. A time that is a whole frame in exact arithmetic may
// come out a hair below it (7 as 6.99999…), which truncation would turn into the frame
// before: such a time counts as the whole frame.
int wholeFrame(double t) { return static_cast<int>(std::trunc(t + (t < 0 ? -1e-6 : 1e-6))); }
} // namespace

double TimeControl::mapTime(const RenderContext& section, int repeatCount, int frameDrop) const
{
    if (!section.object)
        return section.frame;
    const int64_t s = section.object->start;
    const int64_t e = section.object->end;
    const int64_t d = std::max(1, frameDrop);
    int64_t n = section.frame - s;
    n -= n % d;
    const int64_t span = std::max<int64_t>(1, e - s + 1);
    int64_t m = (n * std::max(1, repeatCount)) % span;
    if (m < 0)
        m += span;
    const double v = position.getValueAtFrame(section, static_cast<double>(s + m));
    return v * 0.01 * static_cast<double>(e - s) + static_cast<double>(s);
}

void TimeControl::preInputVideo(RenderContext& context)
{
    auto& section = VideoContext::of(context);
    const double t = mapTime(context, repeat.value, drop.value);
    section.time = t;
    section.frame = wholeFrame(t);
}

void TimeControl::preInputAudio(RenderContext& context)
{
    auto* section = dynamic_cast<Render::AudioSection*>(&AudioContext::of(context));
    if (!section)
        return;
    const double t = mapTime(context, repeat.value, 1);
    section->time = t;
    section->frame = wholeFrame(t);
    section->updateSamples();
    // The first sample follows the fractional time, not just the frame it falls in.
    if (section->scene && section->scene->videoRate > 0)
        section->sample.first = std::llround(static_cast<double>(section->sample.rate) * t
            * static_cast<double>(section->scene->videoScale) / static_cast<double>(section->scene->videoRate));
}

} // namespace Effect
