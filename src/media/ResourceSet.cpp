// The drawing resource set, built in dependency order: paths before the lists that
// point at them.
#include "media/ResourceSet.h"

namespace Resource {

ResourceSet::ResourceSet()
    : paths(PathData::createBuiltinPaths())
    , figures(paths)
    , transitions(paths)
{
}

} // namespace Resource
