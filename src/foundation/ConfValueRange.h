// What a conf value read as a colour, a size, a count or a choice may hold for its readers
// to work with it. A user's value outside its range would stop a pane (a colour no brush
// can be made of), break the layout (a size of 0 or of millions of pixels) or be quietly
// taken for something else (a negative worker count), so the settings service checks each
// one when it reads the conf files and runs on the shipped value instead, saying so.
#pragma once

#include <string>
#include <string_view>

namespace Setting {

class ConfValueRange {
public:
    // Why text is no value the readers of key can work with; empty when it is one, or when
    // no reader limits the key beyond its form (a name, a path, a table of its own reader).
    // shipped: the key's shipped value; a colour key holds as many colours as it does (one,
    // or a list of them).
    static std::string whyOutOfRange(std::string_view file, std::string_view section, std::string_view key,
        const std::string& text, const std::string& shipped);
    // Whether a rule limits the key, so that whyOutOfRange decides on its form as well.
    static bool isLimited(std::string_view file, std::string_view section, std::string_view key);

    // The formats the render pipeline can make its images and masks of, by their numbers in
    // system.conf ("PixelFormat", "MaskFormat").
    static bool isWorkingPixelFormat(int number);

    // The most video render workers the program starts ("VideoRenderWorkers"; 0 lets the
    // program choose).
    static constexpr int maxVideoRenderWorkers = 16;
    // The most media explorer panes ("ExplorerWindowNum"; 0 or less gives none).
    static constexpr int maxExplorerPanes = 16;
    // Pixel sizes of the layout and of fonts, before the high-DPI scaling.
    static constexpr int maxLayoutSize = 1024;
    static constexpr int maxFontSize = 256;
    // Side of the square shadow maps, the largest texture side the renderer makes.
    static constexpr int maxShadowBufferSize = 16384;
};

} // namespace Setting
