// Brush names resolved once against the style brush list.
#include "ui/timeline/TimelineBrush.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "foundation/Exception.h"
#include "window/StyleBrushList.h"

namespace Component {

// Finds brushes by name and packs their colours: first() and last() get the entry through id() and
// return one 32-bit value. The name table is built at the first lookup and then kept. Its keys are
// views that own no text, so the names from entryName() must stay in memory.
int TimelineBrush::id(const char* name)
{
    // Looked up several times per object drawn: no string is built for a lookup.
    static const std::unordered_map<std::string_view, int> ids = [] {
        std::unordered_map<std::string_view, int> table;
        for (int i = 0; i < Window::StyleBrushList::count; ++i)
            table.emplace(Window::StyleBrushList::entryName(i), i);
        return table;
    }();
    const auto found = ids.find(name);
    if (found == ids.end())
        throw System::Exception("Component::TimelineBrush::id", "no such style brush.", name);
    return found->second;
}

uint32_t TimelineBrush::first(Window::StyleBrushList& brushes, const char* name)
{
    return brushes.get(id(name)).argb();
}

uint32_t TimelineBrush::last(Window::StyleBrushList& brushes, const char* name)
{
    const auto& brush = brushes.get(id(name));
    if (brush.kind == Window::StyleBrush::Kind::solid)
        return brush.argb();
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // Alpha goes into the top byte, then red, green and blue: an end of 1, 0.5, 0 with alpha 1
    // gives 0xFFFF8000.
    return byte(brush.end[3]) << 24 | byte(brush.end[0]) << 16 | byte(brush.end[1]) << 8 | byte(brush.end[2]);
}

} // namespace Component
