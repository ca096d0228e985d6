// A palette of 64 colours, some of them named, and its text form: one colour a line as
// "index=rrggbb" with an optional "|name".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Effect {

class Palette {
public:
    static constexpr size_t colorCount = 64;

    struct Color {
        float red = 0;
        float green = 0;
        float blue = 0;
        float alpha = 1;
        std::wstring name;
    };

    Palette(std::wstring name, std::vector<Color> colors);

    // The colours of a palette file's text: 64 opaque black colours, then each valid line
    // sets its index; invalid lines are skipped.
    static std::vector<Color> parse(std::string_view text);
    // The file text of the colours, in index order with CR LF line ends.
    static std::vector<std::pair<std::string, std::string>> formatLines(const std::vector<Color>& colors);
    // "default": eight named base colours, each in eight shades.
    static std::shared_ptr<Palette> makeDefault();

    std::wstring name;
    std::vector<Color> colors;
};

} // namespace Effect
