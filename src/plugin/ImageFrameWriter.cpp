// Frames encoded as PNG or JPEG files.
#include "plugin/ImageFrameWriter.h"

#include "media/ImageService.h"

namespace Plugin {

// Fetches a frame from the export and encodes it as a PNG or JPEG file. The pixel format is
// settled before the fetch, and alpha is kept only for a PNG with transparency.
Media::PixelFormat ImageFrameWriter::frameFormat(Type type, bool transparent)
{
    return type == Type::png && transparent ? Media::PixelFormat::bgra8Unorm : Media::PixelFormat::bgrx8Unorm;
}

bool ImageFrameWriter::write(
    OutputFile& file, int32_t frame, const std::wstring& path, Type type, bool transparent, int quality)
{
    const Media::PixelFormat format = frameFormat(type, transparent);
    auto image = file.getVideoFrame(frame, format, false);
    if (!image)
        return false;
    if (type == Type::jpeg) {
        image->saveJpegFile(path, quality);
        return true;
    }
    // Must agree with the format requested above, since the encoder learns only from the layout
    // whether the fourth byte is alpha.
    const auto layout = format == Media::PixelFormat::bgra8Unorm ? Platform::Image::SourceLayout::bgraPremultiplied
                                                                 : Platform::Image::SourceLayout::bgrx;
    Media::ImageService::saveToFile(
        path, image->pixels.data(), image->width, image->height, image->pitch, layout, Platform::Image::Container::png);
    return true;
}

} // namespace Plugin
