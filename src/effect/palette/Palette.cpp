// Palette text: reading tolerates anything, writing gives one line per colour.
#include "effect/palette/Palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/StringHelper.h"
#include "foundation/TextScan.h"

namespace Effect {

namespace {

// A pair of hexadecimal digits read up to the first other character; -1 when the pair
// starts with one.
int readPair(char first, char second)
{
    const int high = System::hexDigit(first);
    if (high < 0)
        return -1;
    const int low = System::hexDigit(second);
    // A bad second character still leaves a value made of the first digit alone: "7x" gives 7, not
    // 112.
    return low < 0 ? high : high * 16 + low;
}

// The caller must pass at least colorCount entries, because the parsed index is only checked
// against that constant. The result tells whether the line set a colour; parse() ignores it.
bool parseLine(std::string_view line, std::vector<Palette::Color>& colors)
{
    if (line.empty() || line.front() == ';')
        return false;
    const size_t equals = line.find('=');
    // Exactly one '=' is allowed in the whole line, so a second one inside the name rejects the
    // line too.
    if (equals == std::string_view::npos || line.find('=', equals + 1) != std::string_view::npos)
        return false;
    std::string_view index = line.substr(0, equals);
    while (!index.empty() && (index.front() == ' ' || index.front() == '\t'))
        index.remove_prefix(1);
    int value = 0;
    size_t digits = 0;
    // Stopping once the value reaches 1000 keeps a long run of digits from overflowing: "12345"
    // stops at 1234, which the range check below refuses. Whatever follows the digits before '='
    // is ignored, so "5 =" means index 5.
    while (digits < index.size() && index[digits] >= '0' && index[digits] <= '9' && value < 1000)
        value = value * 10 + (index[digits++] - '0');
    if (digits == 0 || value < 0 || value >= static_cast<int>(Palette::colorCount))
        return false;
    std::string_view rest = line.substr(equals + 1);
    const size_t bar = rest.find('|');
    std::string_view colour = rest.substr(0, bar);
    while (!colour.empty() && colour.front() == ' ')
        colour.remove_prefix(1);
    while (!colour.empty() && colour.back() == ' ')
        colour.remove_suffix(1);
    if (colour.size() != 6)
        return false;
    // All three channels are read before the target is touched, so a bad line leaves the colour
    // set by an earlier line intact.
    int rgb[3];
    for (int i = 0; i < 3; ++i)
        if ((rgb[i] = readPair(colour[2 * i], colour[2 * i + 1])) < 0)
            return false;
    std::string_view name;
    if (bar != std::string_view::npos) {
        name = rest.substr(bar + 1);
        // The name ends at a second '|'; the rest of the line is dropped.
        name = name.substr(0, name.find('|'));
    }
    auto& target = colors[static_cast<size_t>(value)];
    // A repeated index replaces the whole entry, so a later line without a name also removes the
    // earlier name.
    target = { rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f, System::toWide(std::string(name)) };
    return true;
}

} // namespace

Palette::Palette(std::wstring name, std::vector<Color> colors)
    : name(std::move(name))
    , colors(std::move(colors))
{
    // The parameter of the same name has been moved from, hence this->. Short lists are padded
    // with unnamed opaque black and long ones cut, so a new palette has exactly colorCount
    // entries.
    this->colors.resize(colorCount);
}

std::vector<Palette::Color> Palette::parse(std::string_view text)
{
    std::vector<Color> colors(colorCount);
    while (!text.empty()) {
        parseLine(System::takeLine(text), colors);
    }
    return colors;
}

std::vector<std::pair<std::string, std::string>> Palette::formatLines(const std::vector<Color>& colors)
{
    std::vector<std::pair<std::string, std::string>> lines;
    for (size_t i = 0; i < colors.size() && i < colorCount; ++i) {
        const auto& c = colors[i];
        // Rounding rather than truncating lets a byte survive the round trip: 128 is read as
        // 128/255 and comes back as 80 in hex. The clamp keeps each channel to two digits, which
        // the buffer below relies on.
        const auto byte = [](float value) {
            return std::clamp(static_cast<int>(std::round(static_cast<double>(value) * 255.0)), 0, 255);
        };
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", byte(c.red), byte(c.green), byte(c.blue));
        std::string value = hex;
        if (!c.name.empty())
            value += "|" + System::toNarrow(c.name);
        lines.emplace_back(std::to_string(i), std::move(value));
    }
    return lines;
}

std::shared_ptr<Palette> Palette::makeDefault()
{
    struct Base {
        const wchar_t* name;
        float red;
        float green;
        float blue;
    };
    static const Base bases[]
        = { { L"white", 1, 1, 1 }, { L"red", 1, 0, 0 }, { L"yellow", 1, 1, 0 }, { L"green", 0, 1, 0 },
              { L"aqua", 0, 1, 1 }, { L"blue", 0, 0, 1 }, { L"magenta", 1, 0, 1 }, { L"black", 0, 0, 0 } };
    std::vector<Color> colors;
    for (size_t k = 0; k < colorCount; ++k) {
        // With k = 10 the base is 10 / 8 = 1 (red) and the shade (8 - 2) / 8 = 0.75. Shades run
        // from 1 down to 0.125, and only the full one carries a name.
        const auto& base = bases[k / 8];
        const float shade = static_cast<float>(8 - k % 8) / 8.0f;
        colors.push_back({ base.red * shade, base.green * shade, base.blue * shade, 1.0f,
            k % 8 == 0 ? std::wstring(base.name) : std::wstring() });
    }
    return std::make_shared<Palette>(L"default", std::move(colors));
}

} // namespace Effect
