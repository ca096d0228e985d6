// The rotation filter: adds its angles to the draw record's rotation.
#include "builtin/basic/BasicAngle.h"

#include "effect/context/VideoContext.h"

namespace Effect {

BasicAngle::BasicAngle()
    : PlacementFilter(L"回転")
{
}

void BasicAngle::changeRecord(RenderContext& section, DrawRecord& record)
{
    record.rx += static_cast<float>(x.getValue(section));
    record.ry += static_cast<float>(y.getValue(section));
    record.rz += static_cast<float>(z.getValue(section));
}

} // namespace Effect
