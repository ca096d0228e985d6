// A text format of the style's "Font" section: "size" or "size,family"; the family
// defaults to the section's "DefaultFamily", then to the interface font.
#pragma once

#include "window/Painter.h"

namespace System {
class IniFile;
}

namespace Window {

TextFormat styleFont(const System::IniFile& style, const char* key);

} // namespace Window
