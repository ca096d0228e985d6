// What tests read of the drawing resource set: the built-in paths its lists point at.
#pragma once

#include <vector>

#include "media/ResourceSet.h"

namespace Resource {

struct ResourceSetProbe {
    static const std::vector<PathData>& getPaths(const ResourceSet& set) { return set.paths; }
};

} // namespace Resource
