// The ranges of the conf values, key by key, as their readers need them.
#include "foundation/ConfValueRange.h"

#include <array>
#include <climits>

#include "foundation/IniFile.h"
#include "foundation/Process.h"

namespace Setting {
namespace {

enum class Kind {
    any, // a name or a text: no range
    colours, // one colour, or a list of them where the shipped value is a list
    number, // an int from low to high
    fontSize, // "size" or "size,family"; the size from low to high (its reader takes a float)
    namedSize, // "name,size" with the size from low to high
    pixelFormat, // a working pixel format
    threadPriority, // a stored thread priority level
};

struct Rule {
    const char* file;
    const char* section;
    const char* key; // "" for every other key of the section; "Name*" for the keys that begin so
    Kind kind;
    int low = 0;
    int high = 0;
};

// The first rule that names a key holds, so a section's own keys come before its "".
const Rule rules[] = {
    { "style.conf", "Color", "", Kind::colours },
    // The reader takes 0 or less for no pane.
    { "style.conf", "Layout", "ExplorerWindowNum", Kind::number, INT_MIN, ConfValueRange::maxExplorerPanes },
    { "style.conf", "Layout", "LayerHeightMenu*", Kind::namedSize, 1, ConfValueRange::maxLayoutSize },
    // A margin may be none; a height or a width of nothing leaves a row or a bar no room.
    { "style.conf", "Layout", "SettingItemMarginWidth", Kind::number, 0, ConfValueRange::maxLayoutSize },
    { "style.conf", "Layout", "", Kind::number, 1, ConfValueRange::maxLayoutSize },
    { "style.conf", "Font", "DefaultFamily", Kind::any },
    { "style.conf", "Font", "", Kind::fontSize, 1, ConfValueRange::maxFontSize },
    { "system.conf", "Config", "PixelFormat", Kind::pixelFormat },
    { "system.conf", "Config", "MaskFormat", Kind::pixelFormat },
    { "system.conf", "Config", "MainThreadPriority", Kind::threadPriority },
    { "system.conf", "Config", "WorkerThreadPriority", Kind::threadPriority },
    { "system.conf", "Config", "ShadowBufferSize", Kind::number, 1, ConfValueRange::maxShadowBufferSize },
    // Pixels the temporary images of one frame may hold.
    { "system.conf", "Config", "TemporaryImageCacheSize", Kind::number, 0, INT_MAX },
    { "system.conf", "Config", "VideoRenderWorkers", Kind::number, 0, ConfValueRange::maxVideoRenderWorkers },
};

bool names(const Rule& rule, std::string_view key)
{
    const std::string_view ruleKey(rule.key);
    if (ruleKey.empty())
        return true;
    if (ruleKey.back() == '*')
        return key.substr(0, ruleKey.size() - 1) == ruleKey.substr(0, ruleKey.size() - 1);
    return key == ruleKey;
}

const Rule* findRule(std::string_view file, std::string_view section, std::string_view key)
{
    for (const Rule& rule : rules)
        if (file == rule.file && section == rule.section && names(rule, key))
            return &rule;
    return nullptr;
}

std::string rangeText(const Rule& rule)
{
    if (rule.low == INT_MIN)
        return "is above " + std::to_string(rule.high);
    return "is out of its range " + std::to_string(rule.low) + " to " + std::to_string(rule.high);
}

std::string checkNumber(const Rule& rule, std::string_view text)
{
    int number = 0;
    if (!System::IniFile::parseInt(text, number))
        return "cannot be read";
    return number < rule.low || number > rule.high ? rangeText(rule) : std::string();
}

std::string checkColours(const std::string& text, const std::string& shipped)
{
    const System::IniFile::VALUE value { text };
    const auto pieces = value.splitComma();
    std::array<float, 4> colour {};
    for (const std::string& piece : pieces)
        if (!System::IniFile::parseRGBA(piece, colour))
            return "cannot be read as a colour (RRGGBB or RRGGBBAA in hex digits)";
    // A key of one colour is read whole: a list there is no colour either.
    if (pieces.size() > 1 && System::IniFile::VALUE { shipped }.splitComma().size() == 1)
        return "holds " + std::to_string(pieces.size()) + " colours where one is read";
    return {};
}

} // namespace

bool ConfValueRange::isLimited(std::string_view file, std::string_view section, std::string_view key)
{
    const Rule* rule = findRule(file, section, key);
    return rule && rule->kind != Kind::any;
}

std::string ConfValueRange::whyOutOfRange(std::string_view file, std::string_view section, std::string_view key,
    const std::string& text, const std::string& shipped)
{
    const Rule* rule = findRule(file, section, key);
    if (!rule)
        return {};
    switch (rule->kind) {
    case Kind::any:
        return {};
    case Kind::colours:
        return checkColours(text, shipped);
    case Kind::number:
        return checkNumber(*rule, text);
    case Kind::fontSize: {
        const auto pieces = System::IniFile::VALUE { text }.splitComma();
        float size = 0;
        if (!System::IniFile::parseFloat(pieces.front(), size))
            return "cannot be read";
        return size >= float(rule->low) && size < float(rule->high + 1) ? std::string() : rangeText(*rule);
    }
    case Kind::namedSize: {
        const auto pieces = System::IniFile::VALUE { text }.splitComma();
        if (pieces.size() != 2)
            return "is no name and size (name,size)";
        return checkNumber(*rule, pieces[1]);
    }
    case Kind::pixelFormat: {
        int number = 0;
        if (!System::IniFile::parseInt(text, number))
            return "cannot be read";
        return isWorkingPixelFormat(number) ? std::string() : "is no working pixel format";
    }
    case Kind::threadPriority: {
        int number = 0;
        int nice = 0;
        if (!System::IniFile::parseInt(text, number))
            return "cannot be read";
        return System::Process::niceValueOf(number, nice) ? std::string()
                                                          : "is no thread priority level (-15, -2 to 2 or 15)";
    }
    }
    return {};
}

bool ConfValueRange::isWorkingPixelFormat(int number)
{
    // Their names are the media back end's (media/PixelFormat.h), which builds on this layer.
    switch (number) {
    case 10: // RGBA, 16-bit float: the working format of every image
    case 11: // RGBA, 16-bit unsigned normalised
    case 13: // RGBA, 16-bit signed normalised
    case 16: // RG, 32-bit float
    case 28: // RGBA, 8-bit
    case 41: // R, 32-bit float
    case 65: // A, 8-bit: masks
    case 87: // BGRA, 8-bit
        return true;
    default:
        return false;
    }
}

} // namespace Setting
