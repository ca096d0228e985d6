// The edit model's requests shared by the effect and alias definitions.
#include "effect/define/EffectMenuDefine.h"

#include "foundation/InstalledHook.h"

namespace Effect {

namespace {
System::InstalledHook<EffectMenuDefine::EditRequests>& requestsHook()
{
    static System::InstalledHook<EffectMenuDefine::EditRequests> hook;
    return hook;
}
}

void EffectMenuDefine::setEditRequests(EditRequests requests) { requestsHook().install(std::move(requests)); }

EffectMenuDefine::EditRequests EffectMenuDefine::editRequests() { return requestsHook().current(); }

} // namespace Effect
