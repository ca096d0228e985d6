// Effect::EffectNotice.
#include "builtin/common/EffectNotice.h"

#include <mutex>

#include "foundation/Log.h"

namespace Effect {
namespace {
std::mutex mutex;
EffectNotice::Show errorPoster;
EffectNotice::Show toolTipShower;

EffectNotice::Show current(const EffectNotice::Show& show)
{
    std::lock_guard lock(mutex);
    return show;
}
} // namespace

void EffectNotice::setErrorPoster(Show poster)
{
    std::lock_guard lock(mutex);
    errorPoster = std::move(poster);
}

void EffectNotice::setToolTipShower(Show shower)
{
    std::lock_guard lock(mutex);
    toolTipShower = std::move(shower);
}

void EffectNotice::postError(const std::wstring& text)
{
    if (auto poster = current(errorPoster))
        poster(text);
    else
        System::Log::warn("Effect::EffectNotice::postError", L"%ls", text.c_str());
}

void EffectNotice::showToolTip(const std::wstring& text)
{
    if (auto shower = current(toolTipShower))
        shower(text);
}

} // namespace Effect
