// Feeds arbitrary bytes to the palette-file reader: it must always give 64 colours in
// range, never crash, and what it reads must write and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "effect/palette/Palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto colors = Effect::Palette::parse(text);
    if (colors.size() != Effect::Palette::colorCount)
        std::abort();
    for (const auto& color : colors)
        if (color.red < 0 || color.red > 1 || color.green < 0 || color.green > 1 || color.blue < 0 || color.blue > 1)
            std::abort();
    std::string written;
    for (const auto& [key, value] : Effect::Palette::formatLines(colors))
        written += key + "=" + value + "\r\n";
    const auto again = Effect::Palette::parse(written);
    for (size_t i = 0; i < colors.size(); ++i)
        if (again[i].red != colors[i].red || again[i].green != colors[i].green || again[i].blue != colors[i].blue)
            std::abort();
    return 0;
}
