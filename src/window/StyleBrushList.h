// The style brushes of one toolkit window: colours from the style "Color" section,
// each resolved on first use and kept for the life of the window.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "foundation/IniFile.h"

namespace Window {

struct StyleBrush {
    enum class Kind { solid, gradient };
    Kind kind = Kind::solid;
    std::array<float, 4> start {}; // r, g, b, a in 0..1; the only colour of a solid brush
    std::array<float, 4> end {};
    uint32_t argb() const; // the start colour packed as 0xAARRGGBB
};

class StyleBrushList {
public:
    // The entries in the order every drawing code refers to them by.
    enum Id {
        Background,
        WindowBorder,
        WindowSeparator,
        Grouping,
        GroupingHover,
        GroupingSelect,
        Border,
        BorderFocus,
        BorderSelect,
        BorderHalf,
        Footer,
        FooterProgress0,
        FooterProgress1,
        TitleHeader,
        Text,
        TextDisable,
        TextSelect,
        ButtonBody,
        ButtonBodyHover,
        ButtonBodyPress,
        ButtonBodyDisable,
        ButtonBodySelect,
        SliderCursor,
        TrackBarRange,
        ZoomGauge,
        ZoomGaugeHover,
        ZoomGaugeOff,
        ZoomGaugeOffHover,
        ObjectVideoSelect = 36,
        ObjectSection = 53,
        FrameRangeSelect = 56,
        FrameCursor = 58,
        Anchor = 63,
        AnchorHover = 68,
        AnchorEdge = 69,
        count = 83,
    };

    // color: the "Color" section of the style store, which must outlive the list.
    explicit StyleBrushList(const System::IniFile& style);

    // Throws the style value's error when the key is missing or not a colour.
    const StyleBrush& get(int id);
    // The style keys the entries read, each once.
    static std::vector<std::string> styleKeys();
    static const char* entryName(int id);

private:
    const System::IniFile& style_;
    std::array<std::optional<StyleBrush>, count> brushes_;
};

} // namespace Window
