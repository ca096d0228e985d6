// The PNG bytes of the program's own icons, built into the library by id.
#pragma once

#include <span>

namespace Window {

// Empty when the program holds no icon of that id.
std::span<const unsigned char> embeddedIcon(int id);

} // namespace Window
