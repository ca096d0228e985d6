// Uncompressed BMP and TGA files: header checks and row copies.
#include "plugin/ImageFileReader.h"

#include <cstring>

#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "media/ImageBuffer.h"
#include "plugin/FrameScratch.h"

using namespace std::string_literals;

namespace Plugin {
namespace {

using Media::PixelFormat;

// Reads single-image BMP and TGA files in two stages. Opening parses just the headers and returns
// an object that describes the image: size, pixel format and where the pixels start. readVideo
// later opens the file again by its stored name, checks its length, reads the stored rows into the
// scratch frame and turns them into a new image with the top row first. A header the code does not
// take gives an empty pointer, while an image too large or a file too short throws.
constexpr const char* openPlace = "Plugin::ImageFileReader::open";

// The low byte comes first whatever the machine's own order, and p need not be aligned: the bytes
// 42 4D (hex) give 0x4D42.
uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t read32(const uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

// The s suffix keeps the NULs inside the filter; a plain literal would be cut at the first one.
ImageFileReader::ImageFileReader()
    : InputPlugin(L"Uncompressed Image File Reader", L"BmpFile (*.bmp)\0*.bmp\0TgaFile (*.tga)\0*.tga\0"s, L"",
        flagVideo | flagImage)
{
}

std::shared_ptr<InputFile> ImageFileReader::open(const std::wstring& path, uint32_t)
{
    const std::wstring extension = System::FileName::getExtension(path);
    // The extension alone picks the format: a BMP named .tga is not tried as a BMP.
    if (extension == L"bmp")
        return InputBmpImageFile::open(path);
    if (extension == L"tga")
        return InputTgaImageFile::open(path);
    return nullptr;
}

void ImageFileReader::StillImageFile::describe(
    const std::wstring& path, uint32_t dataOffset, uint16_t bits, uint32_t w, uint32_t h)
{
    const PixelFormat format = bits == 32 ? PixelFormat::bgra8Unorm : PixelFormat::bgrx8Unorm;
    // Four bytes a pixel for both depths, rounded up to a multiple of 32: a width of 9 takes 36
    // bytes and gets a pitch of 64.
    const uint64_t pitch = (uint64_t(w) * 4 + 31) / 32 * 32;
    // The rows in the image buffer would pass the 32-bit size of a buffer.
    if (pitch * h > UINT32_MAX)
        throw System::Exception(
            openPlace, "image size too large.", L"%ls (%u x %u)", path.c_str(), unsigned(w), unsigned(h));
    flags = flagVideo;
    frameCount = 1;
    rate = 1;
    scale = 1;
    pixelFormat = format;
    width = int32_t(w);
    height = int32_t(h);
    fileName_ = path;
    dataOffset_ = dataOffset;
}

System::File ImageFileReader::StillImageFile::openPixels(uint64_t bytes) const
{
    // A new file object for each read, so reads on several threads share no file position.
    System::File file;
    file.open(fileName_, System::File::modeRead);
    // For a 4 x 2 image of 24 bits at offset 54, bytes is 24 and the file must hold at least 78.
    if (uint64_t(file.size()) < uint64_t(dataOffset_) + bytes)
        throw System::Exception::fromError("System::File::readBlock", System::ErrorCode::shortRead);
    file.seek(dataOffset_);
    return file;
}

std::shared_ptr<ImageFileReader::InputBmpImageFile> ImageFileReader::InputBmpImageFile::open(const std::wstring& path)
{
    uint8_t fileHeader[14];
    uint8_t infoHeader[40];
    try {
        System::File file;
        file.open(path, System::File::modeRead);
        file.readBlock(fileHeader, sizeof(fileHeader));
        file.readBlock(infoHeader, sizeof(infoHeader));
    } catch (const std::exception&) {
        return nullptr; // unreadable or shorter than the headers: not ours
    }
    const uint16_t bits = read16(infoHeader + 14);
    // Takes only the "BM" signature with the 40-byte info header and no compression; the fields
    // below are read at that header's offsets.
    if (read16(fileHeader) != 0x4D42 || read32(infoHeader) != 40 || read32(infoHeader + 16) != 0
        || (bits != 24 && bits != 32))
        return nullptr;
    // Widened to 64 bits so that negating the lowest 32-bit value cannot overflow. The sign of the
    // height gives the row order and is kept in topDown_.
    const int64_t width = int32_t(read32(infoHeader + 4));
    const int64_t height = int32_t(read32(infoHeader + 8));
    if (width == 0 || height == 0)
        return nullptr;
    auto file = std::make_shared<InputBmpImageFile>();
    file->describe(path, read32(fileHeader + 10), bits, uint32_t(width < 0 ? -width : width),
        uint32_t(height < 0 ? -height : height));
    file->topDown_ = height < 0;
    return file;
}

std::shared_ptr<Media::ImageBuffer> ImageFileReader::InputBmpImageFile::readVideo(int32_t)
{
    Media::BitmapHeader header;
    Media::ImageBuffer::getBitmapInfoHeader(header, pixelFormat, uint32_t(width), uint32_t(height));
    if (topDown_)
        header.height = -header.height; // the bitmap's own order: top row first
    // Holds the shared buffer's lock, when there is one, until the return: the bytes must stay
    // unchanged until convertFrom has read them.
    FrameScratch scratch;
    System::File file = openPixels(header.sizeImage);
    scratch.prepare(header);
    file.readBlock(scratch.bytes(), header.sizeImage);
    auto image = Media::ImageBuffer::create(pixelFormat, uint32_t(width), uint32_t(height));
    image->convertFrom(header, scratch.bytes());
    return image;
}

std::shared_ptr<ImageFileReader::InputTgaImageFile> ImageFileReader::InputTgaImageFile::open(const std::wstring& path)
{
    uint8_t header[18];
    try {
        System::File file;
        file.open(path, System::File::modeRead);
        file.readBlock(header, sizeof(header));
    } catch (const std::exception&) {
        return nullptr;
    }
    const uint8_t bits = header[16];
    const uint8_t descriptor = header[17];
    // Type 2 is uncompressed true colour. Bit 0x10 means pixels stored right to left, which the
    // row copy in readVideo does not handle.
    if (header[2] != 2 || (bits != 24 && bits != 32) || (descriptor & 0x10))
        return nullptr;
    const uint32_t width = read16(header + 12);
    const uint32_t height = read16(header + 14);
    if (width == 0 || height == 0)
        return nullptr;
    auto file = std::make_shared<InputTgaImageFile>();
    // Byte 0 is the length of the identification field behind the 18-byte header: a length of 10
    // puts the offset at 28.
    file->describe(path, 18u + header[0], bits, width, height);
    file->rowBytes_ = width * bits / 8;
    file->imageBytes_ = uint64_t(file->rowBytes_) * height;
    file->rowDirection_ = (descriptor & 0x20) ? 1 : -1;
    return file;
}

std::shared_ptr<Media::ImageBuffer> ImageFileReader::InputTgaImageFile::readVideo(int32_t)
{
    FrameScratch scratch;
    System::File file = openPixels(imageBytes_);
    Media::BitmapHeader header;
    // The cast loses nothing: a stored row is no longer than the pitch in describe, which threw if
    // pitch times height passed 32 bits.
    header.sizeImage = uint32_t(imageBytes_); // the stored rows, not padded
    scratch.prepare(header);
    file.readBlock(scratch.bytes(), size_t(imageBytes_));
    auto image = Media::ImageBuffer::create(pixelFormat, uint32_t(width), uint32_t(height));
    const bool fourBytes = pixelFormat == PixelFormat::bgra8Unorm;
    for (uint32_t y = 0; y < uint32_t(height); ++y) {
        // With 3 rows stored bottom first, y = 0 takes stored row 2 and y = 2 takes row 0.
        const uint32_t stored = rowDirection_ > 0 ? y : uint32_t(height) - 1 - y;
        const uint8_t* from = scratch.bytes() + size_t(stored) * rowBytes_;
        uint8_t* to = image->row(y);
        if (fourBytes) {
            // Copies the stored length only, as the image's own rows may be longer.
            std::memcpy(to, from, rowBytes_);
            continue;
        }
        for (uint32_t x = 0; x < uint32_t(width); ++x, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 0;
        }
    }
    return image;
}

} // namespace Plugin
