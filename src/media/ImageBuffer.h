// The CPU-side image: rows of one pixel format, as readers, decoders, caches,
// writers, the clipboard and the preview panes pass it around.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "media/AlignedBuffer.h"
#include "media/BitmapHeader.h"
#include "media/PixelFormat.h"

namespace Media {

class ImageBuffer {
public:
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pitch = 0; // bytes from one row to the next; rows are stored top-down but in bgr8Bitmap
    PixelFormat format = PixelFormat::unknown;
    System::AlignedBuffer pixels; // height × pitch bytes

    // A buffer of that format and size with the default pitch.
    static std::shared_ptr<ImageBuffer> create(PixelFormat format, uint32_t width, uint32_t height);

    // width × bytes per pixel rounded up to 32; throws for formats without a known pixel size.
    static uint32_t getDefaultPitchSize(PixelFormat format, uint32_t width);

    // Fills the header of a bitmap of that format and size; throws for formats with no bitmap form.
    static void getBitmapInfoHeader(BitmapHeader& header, PixelFormat format, uint32_t width, uint32_t height);

    // Sets the size; pitch 0 chooses the default pitch. The contents are not cleared.
    void resize(uint32_t width, uint32_t height, uint32_t pitch = 0);

    // Copies a bitmap described by header into this buffer, whose format must match the
    // bitmap's kind; an unknown kind is logged and leaves the image blank. The header's
    // size bounds what is read from bits and this buffer's size what is written.
    void convertFrom(const BitmapHeader& header, const void* bits);

    // Copies this buffer out as the bitmap described by header; nothing is written when
    // this buffer's format is not that bitmap's kind.
    void copyToBitmap(const BitmapHeader& header, void* bits) const;

    // Packs rows of 4-byte (Y, U, V, unused) pixels into YUY2 rows of this buffer: each
    // pixel pair gives Y0 U0 Y1 V0 (the second pixel's U and V are dropped). With an odd
    // width the last pair takes its second Y from the 4 bytes after the row's last pixel
    // when the source pitch covers them, else the last pixel's own Y. Rows are read at
    // sourcePitch and written at this buffer's pitch, never past this buffer.
    void packYuy2(const uint8_t* source, uint32_t width, uint32_t rows, uint32_t sourcePitch);

    // Writes the pixels (B, G, R, unused) as a JPEG file; quality 0 … 100.
    void saveJpegFile(const std::wstring& fileName, int quality) const;

    uint8_t* row(uint32_t y) { return pixels.data() + size_t(y) * pitch; }
    const uint8_t* row(uint32_t y) const { return pixels.data() + size_t(y) * pitch; }
    // Row y of the picture counted from the top: row(y), except in the bitmap form
    // (bgr8Bitmap), which stores the bottom row first.
    uint8_t* pictureRow(uint32_t y) { return row(format == PixelFormat::bgr8Bitmap ? height - 1 - y : y); }
    const uint8_t* pictureRow(uint32_t y) const { return row(format == PixelFormat::bgr8Bitmap ? height - 1 - y : y); }
};

} // namespace Media
