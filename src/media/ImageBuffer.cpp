// The CPU-side image, its bitmap conversions and YUY2 packing.
#include "media/ImageBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "media/ImageService.h"

namespace Media {

namespace {

// Bytes per pixel in this buffer; 0 for formats without a default pitch.
uint32_t bytesPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::rgba16Float:
    case PixelFormat::rgba16Unorm:
    case PixelFormat::rgba16Snorm:
        return 8;
    case PixelFormat::rgba8Unorm:
    case PixelFormat::bgra8Unorm:
    case PixelFormat::bgrx8Unorm:
        return 4;
    case PixelFormat::bgr8Bitmap:
        return 3;
    case PixelFormat::yuy2:
        return 2;
    default:
        return 0;
    }
}

struct BitmapKind {
    uint32_t compression;
    uint16_t bitCount;
};

// The bitmap form of a format; bitCount 0 when it has none.
BitmapKind bitmapKind(PixelFormat format)
{
    switch (format) {
    case PixelFormat::rgba16Float:
        return { BitmapHeader::fourCC("HF64"), 64 };
    case PixelFormat::rgba16Unorm:
        return { BitmapHeader::fourCC("PA64"), 64 };
    case PixelFormat::rgba16Snorm:
        return { BitmapHeader::fourCC("YC48"), 48 };
    case PixelFormat::bgra8Unorm:
        return { 0, 32 };
    case PixelFormat::bgrx8Unorm:
    case PixelFormat::bgr8Bitmap:
        return { 0, 24 };
    case PixelFormat::yuy2:
        return { BitmapHeader::fourCC("YUY2"), 16 };
    default:
        return { 0, 0 };
    }
}

// Whether a bitmap of that bit count belongs in a buffer of that format.
bool matches(uint16_t bitCount, PixelFormat format)
{
    switch (bitCount) {
    case 16:
        return format == PixelFormat::yuy2;
    case 24:
        return format == PixelFormat::bgrx8Unorm || format == PixelFormat::bgr8Bitmap;
    case 32:
        return format == PixelFormat::bgra8Unorm;
    case 48:
        return format == PixelFormat::rgba16Snorm;
    case 64:
        return format == PixelFormat::rgba16Float || format == PixelFormat::rgba16Unorm;
    default:
        return false;
    }
}

// How the rows of a bitmap meet the rows of a buffer. Plain RGB bitmaps are stored
// bottom-up unless their height is negative; the other kinds are always top-down.
// Only the rows and pixels both sides hold are touched, so a header that does not
// fit the buffer can neither read past the bitmap nor write past the buffer.
struct RowPlan {
    uint32_t rows = 0;
    uint32_t bitmapRows = 0;
    uint32_t bitmapRowBytes = 0;
    uint32_t pixelsPerRow = 0;
    bool bottomUp = false;

    RowPlan(const BitmapHeader& header, const ImageBuffer& image)
    {
        const uint32_t bitmapWidth = uint32_t(std::max(header.width, 0));
        bitmapRows = uint32_t(std::abs(int64_t(header.height)));
        bitmapRowBytes = BitmapHeader::rowBytes(bitmapWidth, header.bitCount);
        rows = std::min(image.height, bitmapRows);
        pixelsPerRow = std::min(image.width, bitmapWidth);
        bottomUp = (header.bitCount == 24 || header.bitCount == 32) && header.height > 0;
    }

    size_t bitmapOffset(uint32_t bufferRow) const
    {
        return size_t(bottomUp ? bitmapRows - 1 - bufferRow : bufferRow) * bitmapRowBytes;
    }
};

// Copies whole bitmap rows (16-, 32- and 64-bit forms), never more than a buffer row holds.
template <typename Copy> void forEachRow(const RowPlan& plan, Copy copy)
{
    for (uint32_t y = 0; y < plan.rows; ++y)
        copy(y, plan.bitmapOffset(y));
}

} // namespace

std::shared_ptr<ImageBuffer> ImageBuffer::create(PixelFormat format, uint32_t width, uint32_t height)
{
    auto image = std::make_shared<ImageBuffer>();
    image->format = format;
    image->resize(width, height);
    return image;
}

uint32_t ImageBuffer::getDefaultPitchSize(PixelFormat format, uint32_t width)
{
    const uint32_t bytes = bytesPerPixel(format);
    if (bytes == 0)
        throw System::Exception("Media::ImageBuffer::getDefaultPitchSize", "image format not supported.",
            L"dxgi format = %d", int(toNumber(format)));
    if (format == PixelFormat::bgr8Bitmap)
        return BitmapHeader::rowBytes(width, 24); // the bitmap's own rows
    return uint32_t((uint64_t(width) * bytes + 31) / 32 * 32);
}

void ImageBuffer::getBitmapInfoHeader(BitmapHeader& header, PixelFormat format, uint32_t width, uint32_t height)
{
    const BitmapKind kind = bitmapKind(format);
    if (kind.bitCount == 0)
        throw System::Exception("Media::ImageBuffer::getBitmapInfoHeader", "image format not supported.",
            L"dxgi format = %d", int(toNumber(format)));
    header.size = sizeof(BitmapHeader);
    header.width = int32_t(width);
    header.height = int32_t(height);
    header.planes = 1;
    header.bitCount = kind.bitCount;
    header.compression = kind.compression;
    header.sizeImage = BitmapHeader::rowBytes(width, kind.bitCount) * height;
}

void ImageBuffer::resize(uint32_t newWidth, uint32_t newHeight, uint32_t newPitch)
{
    width = newWidth;
    height = newHeight;
    pitch = newPitch != 0 ? newPitch : getDefaultPitchSize(format, newWidth);
    pixels.allocRounded(uint64_t(newHeight) * pitch, System::AlignedBuffer::alignment);
}

void ImageBuffer::convertFrom(const BitmapHeader& header, const void* bits)
{
    if (!matches(header.bitCount, format)) {
        System::Log::warn("Media::ImageBuffer::convertFrom", "can not convert DIB image data. bit=%d fcc=%04x",
            int(header.bitCount), header.compression);
        if (pixels.data())
            std::memset(pixels.data(), 0, pixels.size());
        return;
    }
    const auto* source = static_cast<const uint8_t*>(bits);
    const RowPlan plan(header, *this);
    switch (header.bitCount) {
    case 24:
        if (format == PixelFormat::bgr8Bitmap) {
            forEachRow(plan, [&](uint32_t y, size_t offset) {
                uint8_t* to = pictureRow(y);
                const size_t used = size_t { plan.pixelsPerRow } * 3;
                std::memcpy(to, source + offset, used);
                std::memset(to + used, 0, pitch - used);
            });
            break;
        }
        forEachRow(plan, [&](uint32_t y, size_t offset) {
            const uint8_t* from = source + offset;
            uint8_t* to = row(y);
            for (uint32_t x = 0; x < plan.pixelsPerRow; ++x, from += 3, to += 4) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                to[3] = 0;
            }
        });
        break;
    case 48:
        forEachRow(plan, [&](uint32_t y, size_t offset) {
            const uint8_t* from = source + offset;
            uint8_t* to = row(y);
            for (uint32_t x = 0; x < plan.pixelsPerRow; ++x, from += 6, to += 8) {
                std::memcpy(to, from, 6);
                std::memset(to + 6, 0, 2);
            }
        });
        break;
    default: // 16, 32 and 64 bits: whole rows
        forEachRow(plan, [&](uint32_t y, size_t offset) {
            std::memcpy(row(y), source + offset, std::min(plan.bitmapRowBytes, pitch));
        });
        break;
    }
}

void ImageBuffer::copyToBitmap(const BitmapHeader& header, void* bits) const
{
    if (!matches(header.bitCount, format))
        return;
    auto* target = static_cast<uint8_t*>(bits);
    const RowPlan plan(header, *this);
    switch (header.bitCount) {
    case 24:
        if (format == PixelFormat::bgr8Bitmap) {
            forEachRow(plan, [&](uint32_t y, size_t offset) {
                std::memcpy(target + offset, pictureRow(y), size_t { plan.pixelsPerRow } * 3);
            });
            break;
        }
        forEachRow(plan, [&](uint32_t y, size_t offset) {
            const uint8_t* from = row(y);
            uint8_t* to = target + offset;
            // A whole pixel per store (an export converts every frame this way); each store's
            // fourth byte is overwritten by the next pixel, and the last pixel takes three
            // bytes so the row's padding stays untouched.
            uint32_t x = 0;
            for (; x + 1 < plan.pixelsPerRow; ++x, from += 4, to += 3)
                std::memcpy(to, from, 4);
            if (x < plan.pixelsPerRow) {
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
            }
        });
        break;
    case 48:
        forEachRow(plan, [&](uint32_t y, size_t offset) {
            const uint8_t* from = row(y);
            uint8_t* to = target + offset;
            for (uint32_t x = 0; x < plan.pixelsPerRow; ++x, from += 8, to += 6)
                std::memcpy(to, from, 6);
        });
        break;
    default:
        forEachRow(plan, [&](uint32_t y, size_t offset) {
            std::memcpy(target + offset, row(y), std::min(plan.bitmapRowBytes, pitch));
        });
        break;
    }
}

void ImageBuffer::packYuy2(const uint8_t* source, uint32_t sourceWidth, uint32_t rows, uint32_t sourcePitch)
{
    // A pair is written whole or not at all: at most the pairs a row of this buffer holds.
    const uint32_t pairs = std::min((sourceWidth + 1) / 2, pitch / 4);
    rows = std::min(rows, height);
    // The partner of an odd row's last pixel lies after the row; it is read only when the
    // rows are that far apart, so that no read leaves the caller's rows.
    const bool partnerInPitch = uint64_t { sourcePitch } >= (uint64_t { sourceWidth } + 1) * 4;
    for (uint32_t y = 0; y < rows; ++y) {
        const uint8_t* from = source + size_t(y) * sourcePitch;
        uint8_t* to = row(y);
        for (uint32_t pair = 0; pair < pairs; ++pair, from += 8, to += 4) {
            const bool lone = pair * 2 + 1 >= sourceWidth;
            to[0] = from[0]; // Y of the first pixel
            to[1] = from[1]; // U of the first
            to[2] = lone && !partnerInPitch ? from[0] : from[4]; // Y of the second
            to[3] = from[2]; // V of the first
        }
    }
}

void ImageBuffer::saveJpegFile(const std::wstring& fileName, int quality) const
{
    ImageService::saveToFile(fileName, pixels.data(), width, height, pitch, Platform::Image::SourceLayout::bgrx,
        Platform::Image::Container::jpeg, quality);
}

} // namespace Media
