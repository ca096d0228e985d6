// An SVG file used as a figure: a single-colour drawing takes the figure's colour, a
// drawing that gives its own size is resized to the buffer, and it is rendered into a
// GPU image.
#pragma once

#include <memory>
#include <string>

#include "media/PixelFormat.h"
#include "platform/paint/SvgPicture.h"

namespace Media {

class ResourceBuffer;

class SvgDocument {
public:
    // Reads and parses the file; throws System::Exception naming the file and the reason.
    explicit SvgDocument(const std::wstring& fileName);

    bool isMonochrome() const { return picture->isMonochrome(); }
    bool isSized() const { return picture->isSized(); }

    void setColor(const float colour[4]);
    void setSize(uint32_t width, uint32_t height);
    // Paints the drawing into the whole canvas.
    void render(Platform::Paint::Canvas& canvas) const;

    static bool isSupportedExtension(const std::wstring& fileName);
    static bool canLoadFile(const std::wstring& fileName);
    // The drawing at width × height in the colour; format unknown means the working
    // format. Null (with a WARN line naming the reason) when the file cannot be drawn.
    static std::unique_ptr<ResourceBuffer> renderToResourceBuffer(
        const std::wstring& fileName, uint32_t width, uint32_t height, const float colour[4], PixelFormat format);

private:
    std::unique_ptr<Platform::Paint::SvgPicture> picture;
};

} // namespace Media
