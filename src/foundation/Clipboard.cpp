// System::Clipboard through Qt's clipboard.
#include "foundation/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QString>

#include <vector>

#include "foundation/Exception.h"
#include "platform/gui/MainLoop.h"

namespace System {
namespace {
    std::function<void(const std::exception&)>& errorDisplay()
    {
        static std::function<void(const std::exception&)> display;
        return display;
    }

    // The clipboard belongs to the GUI application's main thread.
    bool available()
    {
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && Platform::Gui::MainLoop::isMainThread();
    }

    // Building it writes the ERROR log line.
    Exception unavailable()
    {
        return Exception::fromCode(
            "QGuiApplication::clipboard", "System::Clipboard::Clipboard", 0, "no clipboard on this thread");
    }

    bool showFailure(const Exception& failure)
    {
        if (errorDisplay())
            errorDisplay()(failure);
        return false;
    }
} // namespace

Clipboard::BitmapLayout Clipboard::bitmapLayout(int width, int height, int format)
{
    BitmapLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerPixel = format == 87 ? 32 : 24;
    layout.stride = (width * (layout.bitsPerPixel / 8) + 3) / 4 * 4;
    layout.imageSize = static_cast<size_t>(height) * static_cast<size_t>(layout.stride);
    return layout;
}

bool Clipboard::getText(std::wstring& text)
{
    if (!available()) {
        (void)unavailable();
        return false;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return false;
    text = data->text().toStdWString();
    return true;
}

bool Clipboard::setText(const wchar_t* text)
{
    if (!available())
        return showFailure(unavailable());
    QGuiApplication::clipboard()->setText(QString::fromWCharArray(text ? text : L""));
    return true;
}

bool Clipboard::setImage(const Image& image)
{
    if (!available())
        return showFailure(unavailable());
    if (image.width <= 0 || image.height <= 0 || !image.copyToBitmap)
        return showFailure(Exception("System::Clipboard::setImage", "the image is empty."));

    BitmapLayout layout = bitmapLayout(image.width, image.height, image.format);
    std::vector<uint8_t> bits(layout.imageSize);
    image.copyToBitmap(bits.data(), layout);

    // The bitmap rows run bottom-up; QImage's top-down, with the same 4-byte padding.
    QImage::Format format = layout.bitsPerPixel == 32 ? QImage::Format_ARGB32 : QImage::Format_BGR888;
    QImage picture(image.width, image.height, format);
    if (picture.isNull())
        return showFailure(Exception::fromError("System::Clipboard::setImage", ErrorCode::outOfMemory));
    const size_t rowBytes = static_cast<size_t>(image.width) * static_cast<size_t>(layout.bitsPerPixel / 8);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* source = bits.data() + static_cast<size_t>(image.height - 1 - y) * layout.stride;
        std::copy(source, source + rowBytes, picture.scanLine(y));
    }
    QGuiApplication::clipboard()->setImage(picture);
    return true;
}

void Clipboard::setErrorDisplay(std::function<void(const std::exception&)> display)
{
    errorDisplay() = std::move(display);
}

} // namespace System
