// The fixed random table of the drawing resources as the filters and scripts read it: the
// resource set's own when the program holds one, else the same table made here once (a
// filter drawn outside the program, in a tool or a test).
#pragma once

#include <memory>

namespace Media {
class ResourceBuffer;
}

namespace Effect {

class FixedTextures {
public:
    // 256 × 256, one float channel: every value (k + 0.5) / 65536 once, shuffled.
    static std::shared_ptr<Media::ResourceBuffer> random();
};

} // namespace Effect
