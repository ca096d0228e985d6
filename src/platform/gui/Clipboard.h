// The desktop clipboard through the GUI toolkit: text and bottom-up bitmaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QMimeData;

namespace Platform::Gui {

// Only the main thread of a GUI application has a clipboard; every call but available()
// expects to be made there.
class Clipboard {
public:
    // A picture as bitmap rows: bottom-up, blue-green-red(-alpha) bytes, each row padded
    // to `stride` bytes.
    struct Bitmap {
        int width = 0;
        int height = 0;
        int bitsPerPixel = 0; // 24 or 32
        int stride = 0;
        const uint8_t* bits = nullptr;
    };

    // True when a GUI application exists and the caller is on its main thread.
    static bool available();
    // False, leaving `text` as it is, when the clipboard holds no text.
    static bool text(std::wstring& text);
    static void setText(const std::wstring& text);
    // False when the picture cannot be allocated.
    static bool setImage(const Bitmap& bitmap);
    // The local files that data (a drop's, or the clipboard's) names; none for null.
    static std::vector<std::wstring> localFiles(const QMimeData* data);
};

} // namespace Platform::Gui
