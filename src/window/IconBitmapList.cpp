#include "window/IconBitmapList.h"

#include <QImage>

#include <algorithm>
#include <cerrno>

#include "foundation/Exception.h"
#include "window/EmbeddedIcon.h"

namespace Window {

namespace {

constexpr const char* place = "Media::ImageService::loadFromResource";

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
}

int IconBitmapList::resourceId(int id)
{
    if (id < 0 || id >= count)
        throw System::Exception("Window::IconBitmapList::resourceId", "icon index out of range.");
    return resourceIds[static_cast<size_t>(id)];
}

const Bitmap& IconBitmapList::get(int id)
{
    const int resource = resourceId(id);
    auto& entry = entries_[static_cast<size_t>(id)];
    if (!entry) {
        // Built aside first so that a failing loader leaves the entry empty for a later try.
        Entry made { loader_(resource), {} };
        entry = std::move(made);
        entry->bitmap = Bitmap { entry->image.width, entry->image.height, entry->image.pixels.data() };
    }
    return entry->bitmap;
}

IconImage IconBitmapList::loadFromResource(int resourceId)
{
    const std::span<const unsigned char> data = embeddedIcon(resourceId);
    if (data.empty())
        throw System::Exception::fromErrno("FindResource", place, ENOENT);
    return decodePng(data.data(), data.size());
}

IconImage IconBitmapList::decodePng(const unsigned char* data, size_t size)
{
    if (size == 0)
        throw System::Exception::fromErrno("SizeofResource", place, ENODATA);
    QImage decoded;
    if (size > static_cast<size_t>(INT32_MAX) || !decoded.loadFromData(data, static_cast<int>(size), "PNG"))
        throw System::Exception::fromErrno("factory->CreateDecoderFromStream", place, EINVAL);
    const QImage converted = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (converted.isNull())
        throw System::Exception::fromErrno("converter->Initialize", place, ENOMEM);
    IconImage image;
    image.width = converted.width();
    image.height = converted.height();
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(converted.constScanLine(y));
        std::copy(row, row + image.width, image.pixels.begin() + static_cast<ptrdiff_t>(y) * image.width);
    }
    return image;
}

} // namespace Window
