// The edit model's requests shared by the effect and alias definitions.
#include "effect/define/EffectMenuDefine.h"

#include <mutex>

namespace Effect {

namespace {
std::mutex requestsMutex;
EffectMenuDefine::EditRequests& installedRequests()
{
    static EffectMenuDefine::EditRequests requests;
    return requests;
}
}

void EffectMenuDefine::setEditRequests(EditRequests requests)
{
    std::lock_guard lock(requestsMutex);
    installedRequests() = std::move(requests);
}

EffectMenuDefine::EditRequests EffectMenuDefine::editRequests()
{
    std::lock_guard lock(requestsMutex);
    return installedRequests();
}

} // namespace Effect
