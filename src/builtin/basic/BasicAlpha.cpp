// The transparency filter: multiplies the draw record's opacity.
#include "builtin/basic/BasicAlpha.h"

#include "effect/context/VideoContext.h"

namespace Effect {

BasicAlpha::BasicAlpha()
    : PlacementFilter(L"透明度")
{
}

void BasicAlpha::changeRecord(RenderContext& section, DrawRecord& record)
{
    record.alpha *= static_cast<float>(1 - transparency.getValue(section) / 100);
}

} // namespace Effect
