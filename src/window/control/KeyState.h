// The modifier keys held now, as the program's key-code bits (Alt 0x1000, Shift
// 0x2000, Ctrl 0x4000). Tests that feed input without a keyboard set their own source.
#pragma once

#include <functional>

namespace Control {

class KeyState {
public:
    static constexpr int alt = 0x1000;
    static constexpr int shift = 0x2000;
    static constexpr int ctrl = 0x4000;

    static int held();
    static bool isHeld(int modifier) { return (held() & modifier) != 0; }
    // An empty source asks the desktop.
    static void setSource(std::function<int()> source);
};

} // namespace Control
