// The timeline's style brushes by name, and their colours as the canvas takes them.
#pragma once

#include <cstdint>

namespace Window {
class StyleBrushList;
}

namespace Component {

class TimelineBrush {
public:
    // The entry of the brush list named so; throws for a name the list does not have.
    static int id(const char* name);
    // The brush's first colour, and its last (the first again for a solid brush).
    static uint32_t first(Window::StyleBrushList& brushes, const char* name);
    static uint32_t last(Window::StyleBrushList& brushes, const char* name);
};

} // namespace Component
