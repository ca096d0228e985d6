// The virtual-key codes the program stores for the keys it handles by name, as the
// platform layer maps them from the toolkit's keys.
#pragma once

namespace Window {

constexpr int vkReturn = 0x0D;
constexpr int vkEscape = 0x1B;
constexpr int vkSpace = 0x20;
constexpr int vkPrior = 0x21;
constexpr int vkNext = 0x22;
constexpr int vkEnd = 0x23;
constexpr int vkHome = 0x24;
constexpr int vkLeft = 0x25;
constexpr int vkUp = 0x26;
constexpr int vkRight = 0x27;
constexpr int vkDown = 0x28;
constexpr int vkInsert = 0x2D;
constexpr int vkDelete = 0x2E;
constexpr int vkAdd = 0x6B;
constexpr int vkSubtract = 0x6D;
constexpr int vkF2 = 0x71;

} // namespace Window
