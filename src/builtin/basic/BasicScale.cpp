// The zoom filter: multiplies the draw record's scale.
#include "builtin/basic/BasicScale.h"

#include "effect/context/VideoContext.h"

namespace Effect {

// Multiplies each axis of the record's scale by the common zoom and by that axis's own percentage,
// so zoom 200 with X 50 leaves sx unchanged while Y 100 doubles sy.
BasicScale::BasicScale()
    : PlacementFilter(L"拡大率")
{
}

void BasicScale::changeRecord(RenderContext& section, DrawRecord& record)
{
    const float s = static_cast<float>(zoom.getValue(section) / 100);
    record.sx *= s;
    record.sy *= s;
    record.sz *= s;
    record.sx *= static_cast<float>(x.getValue(section) / 100);
    record.sy *= static_cast<float>(y.getValue(section) / 100);
    record.sz *= static_cast<float>(z.getValue(section) / 100);
}

} // namespace Effect
