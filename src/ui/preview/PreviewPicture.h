// The rendered frame as the preview hands it to the toolkit: premultiplied RGBA bytes
// whose colours do not exceed their alpha. Light-adding filters (the glow) leave colours
// above alpha where the scene is transparent; the toolkit's premultiplied blending adds
// such a pixel's bytes to the background's without saturating, and they wrap round to
// near black.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Component {

class PreviewPicture {
public:
    // Whether some pixel of the rows holds a colour above its alpha.
    static bool colourAboveAlpha(const uint8_t* pixels, size_t pitch, uint32_t width, uint32_t height);
    // The rows copied with every colour limited to its pixel's alpha, as an 8-bit
    // premultiplied export of the frame limits them.
    static void copyLimitedToAlpha(const uint8_t* source, size_t sourcePitch, uint8_t* destination,
        size_t destinationPitch, uint32_t width, uint32_t height);
};

} // namespace Component
