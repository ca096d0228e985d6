// Plugin::ImageFrameWriter: how the image writers read a frame and encode it as PNG or JPEG.
#pragma once

#include <memory>
#include <string>

#include "plugin/OutputFile.h"

namespace Plugin {

class ImageFrameWriter {
public:
    enum class Type { png = 1, jpeg = 2 };

    // The frame's pixel format: premultiplied BGRA for a PNG with transparency, else
    // the colour over black.
    static Media::PixelFormat frameFormat(Type type, bool transparent);
    // Reads frame from the export and writes it to path; false when it cannot be rendered.
    static bool write(
        OutputFile& file, int32_t frame, const std::wstring& path, Type type, bool transparent, int quality);
};

} // namespace Plugin
