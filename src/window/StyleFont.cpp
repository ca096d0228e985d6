/*
 * Builds a text format in two passes: the section's default family at 12 pixels first, then the
 * key's own size and, when present and not empty, its family.
 */
#include "window/StyleFont.h"

#include "foundation/IniFile.h"

namespace Window {

TextFormat styleFont(const System::IniFile& style, const char* key)
{
    const auto section = style.getSection("Font");
    TextFormat format { section.find("DefaultFamily").toString(L"Noto Sans CJK JP"), 12 };
    const auto pieces = section.find(key).split(",");
    format.pixelSize = static_cast<int>(pieces[0].toFloat(12.0f));
    if (pieces.size() > 1 && !pieces[1].text.empty())
        format.family = pieces[1].toString();
    return format;
}

} // namespace Window
