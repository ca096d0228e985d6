// The icons of one toolkit window: 24 pictures of 32 x 32 pixels with alpha, each
// decoded from the program's built-in PNGs on first use and kept for the window's life.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "media/ComResource.h"
#include "window/Painter.h"

namespace Window {

// One decoded icon: premultiplied 0xAARRGGBB pixels that a Bitmap points into.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

class IconBitmapList {
public:
    // The entries in the order every drawing code refers to them by.
    enum Id {
        CameraGreen,
        CameraWhite,
        CameraGrey,
        ArrowUp,
        ArrowDown,
        Loop,
        Speaker,
        ZoomIn,
        LockClosed,
        LockOpenGrey,
        Clipping,
        ClippingGrey,
        Link,
        LinkGrey,
        FilmStrip,
        Picture,
        Gear,
        Sparkles,
        LetterT,
        Eyedropper,
        Clock,
        ColorCircles,
        StackedSquares,
        Magnifier,
        count,
    };

    // Decodes the PNG resource of an id; throws when it is missing or unreadable.
    using Loader = std::function<IconImage(int resourceId)>;

    // By default the icons are the program's built-in PNGs (loadFromResource).
    IconBitmapList();
    explicit IconBitmapList(Loader loader);
    IconBitmapList(const IconBitmapList&) = delete;
    IconBitmapList& operator=(const IconBitmapList&) = delete;

    // The icon, decoded the first time it is asked for; throws the loader's error.
    const Bitmap& get(int id);
    static int resourceId(int id);

    // The built-in PNG of the id, decoded by the image service to premultiplied pixels.
    // Throws "FindResource" for an id the program holds no PNG of and the decoder's call
    // for unreadable data, both in "Media::ImageService::loadFromResource".
    static IconImage loadFromResource(int resourceId);

private:
    struct Entry {
        IconImage image;
        Bitmap bitmap;
    };
    Loader loader_;
    // One lazily made entry an icon; a loader that throws leaves it to be tried again.
    std::vector<std::unique_ptr<Media::ComResource<Entry>>> entries_;
};

} // namespace Window
