// What tests read of a saved strip: the bitmap that holds it.
#pragma once

#include "media/WindowTemporaryImage.h"

namespace Media {

struct WindowTemporaryImageProbe {
    static const Platform::Paint::Canvas* getBitmap(const WindowTemporaryImage& image) { return image.bitmap.get(); }
};

} // namespace Media
