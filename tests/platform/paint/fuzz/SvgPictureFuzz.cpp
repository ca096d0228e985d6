// Feeds arbitrary bytes to the SVG reader and renderer: they must refuse or draw, never
// crash or run away with memory.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/paint/SvgPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        Platform::Paint::SvgPicture picture(std::string(reinterpret_cast<const char*>(data), size));
        if (picture.isMonochrome())
            picture.setColour({ 1, 0, 0, 1 });
        if (picture.isSized())
            picture.setSize(32, 32);
        Platform::Paint::Canvas canvas(32, 32, Platform::Paint::CanvasFormat::colour);
        picture.render(canvas);
    } catch (const std::runtime_error&) {
        // Refused drawings are fine; only crashes and sanitizer reports are faults.
    }
    return 0;
}
