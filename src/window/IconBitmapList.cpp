/*
 * Hands out toolkit icons by index and puts off each decode until the icon is first asked for. The
 * constructor makes one lazy entry per resource number, each with a closure that calls the list's
 * loader; get() checks the index, then lets the entry run that closure. Pixels and the Bitmap
 * pointing into them sit in the same Entry, so they live equally long.
 */
#include "window/IconBitmapList.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "foundation/Exception.h"
#include "media/ImageBuffer.h"
#include "media/ImageService.h"

namespace Window {

namespace {

// Indexed by Id, so the order must follow the enum: ArrowUp is 3 and gives 133. An Id added
// without a number here still compiles and gets 0.
constexpr std::array<int, IconBitmapList::count> resourceIds {
    136,
    138,
    137,
    133,
    134,
    141,
    142,
    149,
    144,
    145,
    147,
    148,
    152,
    153,
    150,
    151,
    154,
    155,
    156,
    157,
    159,
    160,
    162,
    163,
};

} // namespace

IconBitmapList::IconBitmapList()
    : IconBitmapList(&IconBitmapList::loadFromResource)
{
}

IconBitmapList::IconBitmapList(Loader loader)
    : loader_(std::move(loader))
{
    entries_.reserve(count);
    for (const int resource : resourceIds)
        entries_.push_back(std::make_unique<Media::ComResource<Entry>>(
            "Window::IconBitmapList::Entry", [this, resource](std::shared_ptr<Entry>* made) {
                auto entry = std::make_shared<Entry>();
                entry->image = loader_(resource);
                // Taken only once the pixels are in their final place, since the Bitmap keeps a
                // bare pointer to them.
                entry->bitmap = Bitmap { entry->image.width, entry->image.height, entry->image.pixels.data() };
                *made = std::move(entry);
            }));
}

int IconBitmapList::resourceId(int id)
{
    if (id < 0 || id >= count)
        throw System::Exception("Window::IconBitmapList::resourceId", "icon index out of range.");
    return resourceIds[static_cast<size_t>(id)];
}

const Bitmap& IconBitmapList::get(int id)
{
    resourceId(id); // refuses an id out of range
    // The entry stays made for the list's life, so the bitmap it holds does too.
    return entries_[static_cast<size_t>(id)]->createResource()->bitmap;
}

IconImage IconBitmapList::loadFromResource(int resourceId)
{
    const std::shared_ptr<Media::ImageBuffer> decoded
        = Media::ImageService::loadFromResource(std::to_wstring(resourceId));
    // B, G, R, A bytes on the little-endian machines we build for: one 0xAARRGGBB per pixel.
    static_assert(std::endian::native == std::endian::little);
    IconImage image;
    image.width = static_cast<int>(decoded->width);
    image.height = static_cast<int>(decoded->height);
    image.pixels.resize(static_cast<size_t>(decoded->width) * decoded->height);
    // Copied row by row, so the result is packed at width * 4 bytes a row whatever the spacing of
    // the decoder's rows.
    for (uint32_t y = 0; y < decoded->height; ++y)
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * decoded->width, decoded->row(y),
            static_cast<size_t>(decoded->width) * 4);
    return image;
}

} // namespace Window
