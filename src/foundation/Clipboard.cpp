// System::Clipboard: the failures and the bitmap layout; the desktop clipboard itself is
// the GUI layer's.
#include "foundation/Clipboard.h"

#include <vector>

#include "foundation/Exception.h"
#include "platform/gui/Clipboard.h"

namespace System {
namespace {
// A function-local static is built on first use, so the display can be set or read even during
// static initialisation.
std::function<void(const std::exception&)>& errorDisplay()
{
    static std::function<void(const std::exception&)> display;
    return display;
}

// Building it writes the ERROR log line.
Exception unavailable()
{
    return Exception::fromCode(
        "QGuiApplication::clipboard", "System::Clipboard::Clipboard", 0, "no clipboard on this thread");
}

// The result is false in every case, so a caller can report and return in one statement.
bool showFailure(const Exception& failure)
{
    // Calling an empty std::function would throw std::bad_function_call.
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
    // Rounds the row up to a multiple of 4 bytes: 3 pixels at 24 bits take 9 bytes and give a
    // stride of 12.
    layout.stride = (width * (layout.bitsPerPixel / 8) + 3) / 4 * 4;
    // Both factors are widened first, so the product is not computed in int.
    layout.imageSize = static_cast<size_t>(height) * static_cast<size_t>(layout.stride);
    return layout;
}

bool Clipboard::getText(std::wstring& text)
{
    // The exception is built only for its log line and then dropped; no dialog appears for a
    // failed read.
    if (!Platform::Gui::Clipboard::available()) {
        (void)unavailable();
        return false;
    }
    return Platform::Gui::Clipboard::text(text);
}

bool Clipboard::setText(const wchar_t* text)
{
    if (!Platform::Gui::Clipboard::available())
        return showFailure(unavailable());
    // A null pointer is written as empty text.
    Platform::Gui::Clipboard::setText(text ? text : L"");
    return true;
}

bool Clipboard::setImage(const Image& image)
{
    if (!Platform::Gui::Clipboard::available())
        return showFailure(unavailable());
    // Must come before the layout: a negative height would turn into a huge size_t in imageSize,
    // and an empty copyToBitmap would throw when called.
    if (image.width <= 0 || image.height <= 0 || !image.copyToBitmap)
        return showFailure(Exception("System::Clipboard::setImage", "the image is empty."));

    BitmapLayout layout = bitmapLayout(image.width, image.height, image.format);
    // The buffer starts zeroed, so row padding that copyToBitmap leaves alone is 0.
    std::vector<uint8_t> bits(layout.imageSize);
    image.copyToBitmap(bits.data(), layout);

    Platform::Gui::Clipboard::Bitmap bitmap;
    bitmap.width = layout.width;
    bitmap.height = layout.height;
    bitmap.bitsPerPixel = layout.bitsPerPixel;
    bitmap.stride = layout.stride;
    // The bitmap only borrows the pixels; bits owns them until this function returns.
    bitmap.bits = bits.data();
    if (!Platform::Gui::Clipboard::setImage(bitmap))
        return showFailure(Exception::fromError("System::Clipboard::setImage", ErrorCode::outOfMemory));
    return true;
}

// Replaces the previous display; an empty function turns showing off again.
void Clipboard::setErrorDisplay(std::function<void(const std::exception&)> display)
{
    errorDisplay() = std::move(display);
}

} // namespace System
