// Image files through Qt's image readers and writers.
#include "platform/image/ImageFile.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace Platform::Image {

namespace {

// Qt refuses images above 128 MiB by default; we accept up to the largest texture
// the renderer creates (16384 × 16384 RGBA), still refusing absurd headers.
constexpr int allocationLimitMiB = 1024;

QString toQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

[[noreturn]] void throwReaderError(const char* call, const QImageReader& reader)
{
    throw ImageError(call, int(reader.error()), reader.errorString().toStdString());
}

void prepare(QImageReader& reader)
{
    reader.setAllocationLimit(allocationLimitMiB);
    // Only the first frame of an animation is read; no EXIF rotation, the file's own pixel order.
    reader.setAutoTransform(false);
}

QImage decode(QImageReader& reader, QImage::Format format)
{
    prepare(reader);
    QImage image = reader.read();
    if (image.isNull())
        throwReaderError("QImageReader::read", reader);
    return image.convertToFormat(format);
}

ImageSize copyOut(const QImage& image, const AllocateTarget& allocate)
{
    const ImageSize size { uint32_t(image.width()), uint32_t(image.height()) };
    const PixelTarget target = allocate(size.width, size.height);
    const size_t rowBytes = size_t(size.width) * 4;
    for (uint32_t y = 0; y < size.height; ++y)
        std::memcpy(target.pixels + size_t(y) * target.pitch, image.constScanLine(int(y)), rowBytes);
    return size;
}

} // namespace

ImageSize ImageFile::readSize(const std::string& path)
{
    QImageReader reader(toQString(path));
    prepare(reader);
    if (!reader.canRead())
        throwReaderError("QImageReader::canRead", reader);
    QSize size = reader.size();
    if (!size.isValid()) {
        // Some formats only know their size once the frame is decoded.
        const QImage image = reader.read();
        if (image.isNull())
            throwReaderError("QImageReader::read", reader);
        size = image.size();
    }
    return { uint32_t(size.width()), uint32_t(size.height()) };
}

ImageSize ImageFile::readRgba(const std::string& path, const AllocateTarget& allocate)
{
    QImageReader reader(toQString(path));
    return copyOut(decode(reader, QImage::Format_RGBA8888), allocate);
}

std::optional<ImageSize> ImageFile::readResourceBgraPremultiplied(
    const std::string& name, const AllocateTarget& allocate)
{
    const QString resource = QStringLiteral(":/png/") + toQString(name) + QStringLiteral(".png");
    if (!QFile::exists(resource))
        return std::nullopt;
    QImageReader reader(resource, "png");
    // ARGB32 is stored as B, G, R, A bytes on the little-endian machines we build for.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    return copyOut(decode(reader, QImage::Format_ARGB32_Premultiplied), allocate);
}

void ImageFile::write(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride,
    SourceLayout layout, Container container, std::optional<int> quality)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    QImage image;
    if (width > 0 && height > 0 && pixels) {
        if (layout == SourceLayout::bgrx) {
            // RGB32 expects its fourth byte to be 0xFF; the unused byte of the source may be
            // anything, so the pixels go to a three-byte format first.
            image = QImage(pixels, int(width), int(height), qsizetype(stride), QImage::Format_RGB32)
                        .convertToFormat(QImage::Format_RGB888);
        } else {
            image = QImage(pixels, int(width), int(height), qsizetype(stride), QImage::Format_ARGB32_Premultiplied);
        }
    }

    // QSaveFile writes a temporary file beside the target and renames it over the old
    // file on commit, so a failed save never costs the previous file.
    QSaveFile file(toQString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw ImageError("QSaveFile::open", int(file.error()), file.errorString().toStdString());

    QImageWriter writer(&file, container == Container::png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    if (quality && container == Container::jpeg)
        writer.setQuality(std::clamp(*quality, 0, 100));
    if (!writer.write(image)) {
        file.cancelWriting();
        throw ImageError("QImageWriter::write", int(writer.error()), writer.errorString().toStdString());
    }
    if (!file.commit())
        throw ImageError("QSaveFile::commit", int(file.error()), file.errorString().toStdString());
}

} // namespace Platform::Image
