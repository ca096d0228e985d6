// How each style brush is built from its key: a whole colour, one element of a colour
// list, a two-stop gradient, a fade to transparent, or a colour at half alpha.
#include "window/StyleBrushList.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Window {
namespace {

// How a brush gets its colours from the key's value. gradient and fade mark the brush as a
// gradient; the other three leave end equal to start.
enum class Build { solid, element, gradient, fade, halfAlpha };

// One row of the table. key is what is looked up in the "Color" section, and several rows may
// share one, as FooterProgress0 and FooterProgress1 do. element is read only for Build::element.
struct Entry {
    const char* name;
    const char* key;
    Build build;
    int element;
};

constexpr Entry S(const char* name) { return { name, name, Build::solid, 0 }; }
constexpr Entry E(const char* name, const char* key, int element) { return { name, key, Build::element, element }; }
constexpr Entry G(const char* name) { return { name, name, Build::gradient, 0 }; }
constexpr Entry F(const char* name, const char* key) { return { name, key, Build::fade, 0 }; }

// The position of a row is its StyleBrushList::Id, so a row must be added, removed or moved
// together with the enum: ObjectVideoSelect = 36 has 36 rows before it. Too few rows would still
// compile and leave null names and keys at the end.
const Entry entries[StyleBrushList::count] = {
    S("Background"),
    S("WindowBorder"),
    S("WindowSeparator"),
    S("Grouping"),
    S("GroupingHover"),
    S("GroupingSelect"),
    S("Border"),
    S("BorderFocus"),
    S("BorderSelect"),
    { "BorderHalf", "Border", Build::halfAlpha, 0 },
    S("Footer"),
    E("FooterProgress0", "FooterProgress", 0),
    E("FooterProgress1", "FooterProgress", 1),
    S("TitleHeader"),
    S("Text"),
    S("TextDisable"),
    S("TextSelect"),
    S("ButtonBody"),
    S("ButtonBodyHover"),
    S("ButtonBodyPress"),
    S("ButtonBodyDisable"),
    S("ButtonBodySelect"),
    S("SliderCursor"),
    S("TrackBarRange"),
    S("ZoomGauge"),
    S("ZoomGaugeHover"),
    S("ZoomGaugeOff"),
    S("ZoomGaugeOffHover"),
    S("Layer"),
    S("LayerHeader"),
    S("LayerHover"),
    S("LayerDisable"),
    S("LayerSelect"),
    S("LayerRange"),
    S("LayerRangeFrame"),
    G("ObjectVideo"),
    S("ObjectVideoSelect"),
    G("ObjectVideoFilter"),
    S("ObjectVideoFilterSelect"),
    G("ObjectVideoEffect"),
    S("ObjectVideoEffectSelect"),
    G("ObjectAudio"),
    S("ObjectAudioSelect"),
    G("ObjectAudioFilter"),
    S("ObjectAudioFilterSelect"),
    G("ObjectAudioEffect"),
    S("ObjectAudioEffectSelect"),
    G("ObjectControl"),
    S("ObjectControlSelect"),
    F("ObjectAudioFade", "ObjectAudio"),
    F("ClippingObjectFade", "ClippingObject"),
    S("ClippingObjectMask"),
    S("ObjectHover"),
    S("ObjectSection"),
    E("ObjectWaveform0", "ObjectWaveform", 0),
    E("ObjectWaveform1", "ObjectWaveform", 1),
    S("FrameRangeSelect"),
    S("FrameRangeOutside"),
    S("FrameCursor"),
    S("FrameCursorWide"),
    S("PlayerCursor"),
    S("GuideLine"),
    S("GridLine"),
    S("Anchor"),
    S("AnchorLine"),
    S("AnchorIn"),
    S("AnchorOut"),
    S("AnchorSelect"),
    S("AnchorHover"),
    S("AnchorEdge"),
    S("HandleX"),
    S("HandleY"),
    S("HandleZ"),
    S("HandleXHover"),
    S("HandleYHover"),
    S("HandleZHover"),
    S("OutsideDisplay"),
    E("LevelMeterRed0", "LevelMeterRed", 0),
    E("LevelMeterRed1", "LevelMeterRed", 1),
    E("LevelMeterYellow0", "LevelMeterYellow", 0),
    E("LevelMeterYellow1", "LevelMeterYellow", 1),
    E("LevelMeterGreen0", "LevelMeterGreen", 0),
    E("LevelMeterGreen1", "LevelMeterGreen", 1),
};

} // namespace

// Uses start only, so for a gradient brush it gives the first stop, and for a fade brush a colour
// with alpha 0.
uint32_t StyleBrush::argb() const
{
    // The clamp keeps a channel within its 8 bits, so an out-of-range value cannot spill into its
    // neighbour. Halves round up: 0.5 gives 127.5, then 128, which is 0x80.
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(start[3]) << 24 | byte(start[0]) << 16 | byte(start[1]) << 8 | byte(start[2]);
}

// Reads nothing from the style yet; a missing or malformed key shows up at the first get of its
// brush.
StyleBrushList::StyleBrushList(const System::IniFile& style)
    : style_(style)
{
}

// Indexes the table directly, so id must lie in 0..count - 1.
const char* StyleBrushList::entryName(int id) { return entries[id].name; }

// The set drops repeats while the vector keeps table order: BorderHalf adds nothing because Border
// has already given the key "Border".
std::vector<std::string> StyleBrushList::styleKeys()
{
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (const Entry& entry : entries)
        if (seen.insert(entry.key).second)
            keys.push_back(entry.key);
    return keys;
}

const StyleBrush& StyleBrushList::get(int id)
{
    // at() throws for an id outside the table, a negative one included since it converts to a huge
    // size_t. This must come before the plain index into entries.
    auto& slot = brushes_.at(static_cast<size_t>(id));
    if (slot)
        return *slot;
    const Entry& entry = entries[id];
    const System::IniFile::VALUE& value = style_.getSection("Color").find(entry.key);
    StyleBrush brush;
    switch (entry.build) {
    case Build::solid:
        brush.start = brush.end = value.toRGBA();
        break;
    case Build::halfAlpha:
        brush.start = value.toRGBA();
        // Halves the colour's own alpha instead of setting it: 1.0 becomes 0.5, and 0.5 becomes
        // 0.25.
        brush.start[3] *= 0.5f;
        brush.end = brush.start;
        break;
    case Build::element: {
        auto pieces = value.split(",");
        // Falls back to the last piece when the list is too short: for element 1 of a value with
        // one colour, min(1, 0) picks piece 0.
        brush.start = pieces.at(std::min<size_t>(size_t(entry.element), pieces.size() - 1)).toRGBA();
        brush.end = brush.start;
        break;
    }
    case Build::gradient: {
        // The first and last pieces are the stops and those between are ignored. A single colour
        // gives two equal stops.
        auto pieces = value.split(",");
        brush.kind = StyleBrush::Kind::gradient;
        brush.start = pieces.front().toRGBA();
        brush.end = pieces.back().toRGBA();
        break;
    }
    case Build::fade: {
        auto pieces = value.split(",");
        brush.kind = StyleBrush::Kind::gradient;
        // Both stops share red, green and blue, so only alpha varies along the fade: an end of
        // (0.2, 0.4, 0.6, 1) gives a start of (0.2, 0.4, 0.6, 0).
        brush.end = pieces.back().toRGBA();
        brush.start = brush.end;
        brush.start[3] = 0.0f;
        break;
    }
    }
    // Reached only when the colours parsed; after an exception the slot stays empty and the next
    // get tries again. A filled slot is not written again, so the returned reference holds as long
    // as the list.
    slot = brush;
    return *slot;
}

} // namespace Window
