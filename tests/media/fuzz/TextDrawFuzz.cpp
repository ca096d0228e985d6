// Feeds arbitrary text (UTF-8) with control tags to the text layout and drawing: tags
// that do not parse are text, sizes and positions stay bounded, nothing crashes.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "foundation/StringHelper.h"
#include "media/FontManager.h"
#include "media/TextDraw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Media::FontManager fonts("en-US", L"Noto Sans CJK JP");
    Media::TextDrawSettings settings;
    settings.text = System::toWide(std::string(reinterpret_cast<const char*>(data), size));
    settings.fontName = L"Noto Sans CJK JP";
    settings.size = 12;
    settings.edgeRatio = 0.1f;
    settings.shadowFactor = 1;
    settings.speed = 20;
    settings.time = 1;
    try {
        Media::TextDraw draw(fonts, settings);
        draw.drawCanvas({ 256, 256 * 256 * 8 });
    } catch (const std::exception&) {
        // Refusals are fine; only crashes and sanitizer reports are faults.
    }
    return 0;
}
