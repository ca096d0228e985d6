// The single door to image files: decodes files and built-in PNGs into image buffers
// and encodes PNG and JPEG files.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "media/ImageBuffer.h"
#include "media/PixelFormat.h"
#include "platform/image/ImageFile.h"

namespace Media {

// Every call decodes or encodes with objects of its own, so the calls may run on the
// main thread, the cache loaders and the writer thread at once. There is no shared
// state, hence no instance.
class ImageService {
public:
    // Reports the format (R8G8B8A8) and size of the file's first frame. Throws when the
    // file cannot be decoded; true once it can.
    static bool canLoadFile(const std::wstring& fileName, PixelFormat& format, uint32_t& width, uint32_t& height);

    // The first frame as R8G8B8A8 with straight alpha.
    static std::shared_ptr<ImageBuffer> loadFromFile(const std::wstring& fileName);

    // A PNG built into the program, as B8G8R8A8 with premultiplied alpha, ready for the
    // drawing code to make a bitmap of. A name the program holds no picture of throws
    // "FindResource"; a picture that cannot be decoded throws the reader's call.
    static std::shared_ptr<ImageBuffer> loadFromResource(const std::wstring& name);

    // Encodes rows of 4-byte pixels as a PNG or JPEG file. The previous file is replaced
    // only by a complete new one; a failed save leaves no file of its own behind.
    static void saveToFile(const std::wstring& fileName, const uint8_t* pixels, uint32_t width, uint32_t height,
        uint32_t stride, Platform::Image::SourceLayout layout, Platform::Image::Container container,
        std::optional<int> quality = std::nullopt);
};

} // namespace Media
