// System::Clipboard: text and images on the desktop clipboard (main thread only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace System {

class Clipboard {
public:
    // The bitmap layout an image is handed over in: rows bottom-up, each padded to 4 bytes.
    struct BitmapLayout {
        int width = 0;
        int height = 0;
        int bitsPerPixel = 0; // 32 for format 87 (B8G8R8A8), 24 for every other format
        int stride = 0; // bytes per row
        size_t imageSize = 0; // height × stride
    };

    // What setImage needs of an image buffer: its size, its pixel format and a way to
    // write its pixels in a given bitmap layout.
    struct Image {
        int width = 0;
        int height = 0;
        int format = 0;
        std::function<void(uint8_t* bits, const BitmapLayout& layout)> copyToBitmap;
    };

    static BitmapLayout bitmapLayout(int width, int height, int format);

    // False, quietly (only the log says why), when there is no text or no clipboard.
    static bool getText(std::wstring& text);
    // False after showing the failure through the error display.
    static bool setText(const wchar_t* text);
    static bool setImage(const Image& image);

    // How a failed write is shown to the user (the exception dialog); until it is set
    // the failure is only logged, as building the exception does.
    static void setErrorDisplay(std::function<void(const std::exception&)> display);
};

} // namespace System
