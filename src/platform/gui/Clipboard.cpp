// Platform::Gui::Clipboard on QGuiApplication's clipboard.
#include "platform/gui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cstddef>

#include "platform/gui/MainLoop.h"

namespace Platform::Gui {

// Moves text and pictures to and from the toolkit's clipboard, converting between wide strings and
// QString, and picks local file paths out of dropped or copied data. Only available() tests for an
// application and the main thread, so callers ask it before the others.
bool Clipboard::available()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && MainLoop::isMainThread();
}

bool Clipboard::text(std::wstring& text)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return false;
    text = data->text().toStdWString();
    return true;
}

void Clipboard::setText(const std::wstring& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdWString(text));
}

bool Clipboard::setImage(const Bitmap& bitmap)
{
    // The bitmap rows run bottom-up; QImage's top-down, with the same byte order per pixel.
    QImage::Format format = bitmap.bitsPerPixel == 32 ? QImage::Format_ARGB32 : QImage::Format_BGR888;
    QImage picture(bitmap.width, bitmap.height, format);
    // A width or height of zero or less also gives a null image, so bits is not read then.
    if (picture.isNull())
        return false;
    // Pixel bytes without padding, since source and QImage rows may be padded differently: 3
    // pixels at 24 bits copy 9 bytes, even with a stride of 12.
    const size_t rowBytes = static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.bitsPerPixel / 8);
    for (int y = 0; y < bitmap.height; ++y) {
        // With height 3, y = 0 reads stored row 2 and y = 2 reads row 0.
        const uint8_t* source
            = bitmap.bits + static_cast<size_t>(bitmap.height - 1 - y) * static_cast<size_t>(bitmap.stride);
        std::copy(source, source + rowBytes, picture.scanLine(y));
    }
    QGuiApplication::clipboard()->setImage(picture);
    return true;
}

std::vector<std::wstring> Clipboard::localFiles(const QMimeData* data)
{
    std::vector<std::wstring> paths;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths.push_back(url.toLocalFile().toStdWString());
    return paths;
}

} // namespace Platform::Gui
