// Time runs from the object's start, so a moved object repeats the same animation.
#include "builtin/deformation/ElapsedTime.h"

#include <algorithm>

namespace Effect {

int ElapsedTime::frames(const RenderContext& section)
{
    const int start = section.object ? section.object->start : 0;
    return section.frame - section.frameOffset - start;
}

double ElapsedTime::seconds(const RenderContext& section)
{
    if (section.sceneRate <= 0)
        return 0;
    return static_cast<double>(frames(section)) * std::max(1, section.sceneScale) / section.sceneRate;
}

} // namespace Effect
