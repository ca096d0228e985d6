// Image files through the platform image layer, reported as the system's exceptions.
#include "media/ImageService.h"

#include "foundation/Exception.h"
#include "foundation/StringHelper.h"

namespace Media {

namespace {

[[noreturn]] void rethrow(const Platform::Image::ImageError& error, const char* place)
{
    throw System::Exception::fromCode(error.call().c_str(), place, error.code(), error.what());
}

// A file the user reads: its first line says what is wrong with the file in words (the
// reader's own, when it has any); the call that failed is in the note for the log.
[[noreturn]] void rethrowUnreadable(const Platform::Image::ImageError& error, const char* place)
{
    const std::string words = *error.what() ? error.what() : "the image cannot be read";
    throw System::Exception(place, words.c_str(), L"%hs() failed (%d)", error.call().c_str(), error.code());
}

// Decoded pixels go straight into a new image buffer of that format and the default pitch.
Platform::Image::AllocateTarget into(std::shared_ptr<ImageBuffer>& image, PixelFormat format)
{
    return [&image, format](uint32_t width, uint32_t height) {
        image = ImageBuffer::create(format, width, height);
        return Platform::Image::PixelTarget { image->pixels.data(), image->pitch };
    };
}

} // namespace

bool ImageService::canLoadFile(const std::wstring& fileName, PixelFormat& format, uint32_t& width, uint32_t& height)
{
    try {
        const Platform::Image::ImageSize size = Platform::Image::ImageFile::readSize(System::toNarrow(fileName));
        format = PixelFormat::rgba8Unorm;
        width = size.width;
        height = size.height;
        // Every frame the readers decode converts to R8G8B8A8.
        return true;
    } catch (const Platform::Image::ImageError& error) {
        rethrowUnreadable(error, "Media::ImageService::canLoadFile");
    }
}

std::shared_ptr<ImageBuffer> ImageService::loadFromFile(const std::wstring& fileName)
{
    std::shared_ptr<ImageBuffer> image;
    try {
        Platform::Image::ImageFile::readRgba(System::toNarrow(fileName), into(image, PixelFormat::rgba8Unorm));
    } catch (const Platform::Image::ImageError& error) {
        rethrow(error, "Media::ImageService::loadFromFile");
    }
    return image;
}

std::shared_ptr<ImageBuffer> ImageService::loadFromResource(const std::wstring& name)
{
    constexpr const char* place = "Media::ImageService::loadFromResource";
    std::shared_ptr<ImageBuffer> image;
    bool found = false;
    try {
        found = Platform::Image::ImageFile::readResourceBgraPremultiplied(
            System::toNarrow(name), into(image, PixelFormat::bgra8Unorm))
                    .has_value();
    } catch (const Platform::Image::ImageError& error) {
        rethrow(error, place);
    }
    // No picture of that name: the lookup of the resource is what failed.
    if (!found)
        throw System::Exception::fromErrno("FindResource", place, ENOENT);
    return image;
}

void ImageService::saveToFile(const std::wstring& fileName, const uint8_t* pixels, uint32_t width, uint32_t height,
    uint32_t stride, Platform::Image::SourceLayout layout, Platform::Image::Container container,
    std::optional<int> quality)
{
    try {
        Platform::Image::ImageFile::write(
            System::toNarrow(fileName), pixels, width, height, stride, layout, container, quality);
    } catch (const Platform::Image::ImageError& error) {
        rethrow(error, "Media::ImageService::saveToFile");
    }
}

} // namespace Media
