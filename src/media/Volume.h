// A pair of channel gains: a layer's volume and balance as the audio mix applies them.
#pragma once

namespace Media {

struct Volume {
    float left = 1.0f;
    float right = 1.0f;
};

} // namespace Media
