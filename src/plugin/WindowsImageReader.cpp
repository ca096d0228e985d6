// Image files through the media back end's image service.
#include "plugin/WindowsImageReader.h"

#include "media/ImageService.h"

using namespace std::string_literals;

namespace Plugin {

// Offers a still image as a video of one frame. open() asks the image service for the pixel format
// and size and records them in a WindowsImageFile, which itself keeps just the path; the pixels
// are loaded on each readVideo() call.
WindowsImageReader::WindowsImageReader()
    : InputPlugin(L"WIC image file reader",
        L"PngFile (*.png)\0*.png\0JpegFile (*.jpg)\0*.jpg\0BmpFile (*.bmp)\0*.bmp\0GifFile (*.gif)\0*.gif\0"s, L"",
        flagVideo | flagImage)
{
}

std::shared_ptr<InputFile> WindowsImageReader::open(const std::wstring& path, uint32_t)
{
    Media::PixelFormat format = Media::PixelFormat::unknown;
    uint32_t width = 0, height = 0;
    if (!Media::ImageService::canLoadFile(path, format, width, height))
        return nullptr;
    auto file = std::make_shared<WindowsImageFile>(path);
    file->flags = InputFile::flagVideo;
    file->frameCount = 1;
    file->rate = 1;
    file->scale = 1;
    file->pixelFormat = format;
    file->width = int32_t(width);
    file->height = int32_t(height);
    return file;
}

WindowsImageReader::WindowsImageFile::WindowsImageFile(std::wstring fileName)
    : fileName_(std::move(fileName))
{
}

// The frame number is ignored, because open() declares a single frame.
std::shared_ptr<Media::ImageBuffer> WindowsImageReader::WindowsImageFile::readVideo(int32_t)
{
    return Media::ImageService::loadFromFile(fileName_);
}

} // namespace Plugin
