// Text objects as pixels: the text laid out line by line, across or down, with inline
// control tags (colour, font, size and style, position, speed, wait, clear), revealed
// over time, each glyph drawn as an outline with optional edge and shadow.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "media/GlyphImageCache.h"
#include "platform/paint/Canvas.h"
#include "platform/text/FontFace.h"

namespace Media {

class FontManager;
class ResourceBuffer;

struct TextDrawSettings {
    std::wstring text;
    std::wstring fontName; // empty: the default family
    float size = 34;
    float edgeRatio = 0; // edge width = size × ratio
    float shadowFactor = 0; // > 0 draws a shadow; the secondary alpha is multiplied by it
    bool roundJoin = false;
    bool bold = false;
    bool italic = false;
    bool vertical = false;
    float alignment = 0; // share of the free space placed before each line
    float letterSpacing = 0;
    float lineSpacing = 0;
    double time = 0; // seconds since the object's start
    double speed = 0; // characters per second; <= 0 shows everything
    float colour[4] = { 1, 1, 1, 1 };
    float secondaryColour[4] = { 0, 0, 0, 1 };
};

// The largest image a text may make: one side at most the texture limit, the whole
// image at most the temporary-image budget in bytes of the working format.
struct TextImageLimit {
    uint32_t maxSide = 16384;
    uint64_t maxBytes = 33177600;
};

class TextDraw {
public:
    // Finds a preset colour by name (false when there is none).
    using PresetColour = std::function<bool(const std::wstring& name, float colour[4])>;
    // One character's own picture in the per-character mode: its buffer, index,
    // appearance time, and centre x, y and z in the object's coordinates.
    using CharacterOutput = std::function<void(
        std::unique_ptr<ResourceBuffer> buffer, int32_t index, float time, float x, float y, float z)>;

    TextDraw(const FontManager& fonts, const TextDrawSettings& settings, PresetColour presetColour = {});
    ~TextDraw();

    // Lays out and draws the text onto target; null only measures (line records,
    // extents and margins).
    void drawLines(Platform::Paint::Canvas* target);

    float marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    int32_t getCharacterCount() const { return characterCount; }
    // Seconds until the last character appears, with the waits up to the text's end
    // (known once the text was measured; 0 when everything shows at once).
    double getDisplayDuration() const { return displayDuration; }

    // The size the whole text needs: margins around the extents, rounded up.
    uint32_t imageWidth() const;
    uint32_t imageHeight() const;
    // Measures and draws the whole text into a new working-format buffer; null when no
    // character was laid out. An image beyond the limit is cut to what fits, with a
    // WARN line naming both sizes.
    std::unique_ptr<ResourceBuffer> createBuffer(const TextImageLimit& limit);
    // Measures and draws onto a canvas of the image size (cut as createBuffer cuts it).
    Platform::Paint::Canvas drawCanvas(const TextImageLimit& limit);

    // Per-character mode: draws each glyph in its own box and hands every visible
    // character to output as its own picture.
    void outputCharacters(const TextImageLimit& limit, const CharacterOutput& output);

private:
    struct LineRecord {
        float height = 0, baseline = 0, offset = 0, width = 0;
    };
    struct CharacterRecord {
        int32_t index;
        double time;
        int32_t left, top, width, height;
        float centreX, centreY, z;
    };
    struct Strike {
        bool pending = false;
        float position = 0, start = 0, end = 0, thickness = 0;
    };

    void setFont(const std::wstring& name, float newSize, float newEdge, bool newBold, bool newItalic, bool newStrike);
    void setColours(const float main[4], const float secondary[4]);
    void beginLine();
    void endLine(bool movePen);
    bool tryTag(size_t& position);
    void placeGlyph(char32_t codePoint);
    void drawGlyph(const Platform::Text::GlyphMetrics& glyph, double x, double y);
    // The glyph with its edge and shadow on a picture of its own, its origin at the
    // given fraction of a pixel.
    GlyphImageCache::Image drawGlyphImage(uint32_t glyph, double fractionX, double fractionY, float edge) const;
    GlyphImageCache::Image drawColourGlyph(uint32_t glyph, double fractionX, double fractionY) const;
    void addStrike(float position, float start, float end);
    void flushStrike();
    void strokeLine(double x1, double y1, double x2, double y2, const Platform::Paint::Colour& colour, double width);
    float lineDirectionPen() const { return settings.vertical ? penY : penX; }

    const FontManager& fonts;
    TextDrawSettings settings;
    PresetColour presetColour;
    Platform::Paint::Canvas* target = nullptr;
    bool measuring = true;
    bool laidOut = false;
    bool perCharacter = false;
    bool stopped = false;

    // Faces opened so far, kept for both passes: opening a face reads the font file.
    std::map<std::tuple<std::string, int, float, bool, bool>, std::unique_ptr<Platform::Text::FontFace>> faces;
    Platform::Text::FontFace* face = nullptr;
    std::string faceIdentity; // what tells the current face apart from others in the glyph cache
    std::wstring fontName;
    float size = 0, edgeWidth = 0, shadowOffset = 0;
    bool bold = false, italic = false, strike = false;
    float faceBaseline = 0, faceLineHeight = 0, strikeOffset = 0, strikeThickness = 0;
    Platform::Paint::LineStyle lineStyle = Platform::Paint::LineStyle::flat;
    Platform::Paint::Colour mainColour, secondaryColour;

    float penX = 0, penY = 0, z = 0;
    float lineHeight = 0, lineBaseline = 0, lineStart = 0, lineOffset = 0;
    int32_t characterIndex = 0, visibleFrom = 0, lineCount = 0, sinceWait = 0, characterCount = 0;
    double appearTime = 0, timePerCharacter = 0;
    double lastAppearTime = 0, afterLastTime = 0, displayDuration = 0;
    float widthExtent = 0, heightExtent = 0;
    size_t lineNumber = 0;
    std::vector<LineRecord> lines;
    Strike pendingStrike;

    // Ink of every glyph (with edge and shadow), to size the right and bottom margins.
    float inkRight = 0, inkBottom = 0;

    // Per-character boxes: rows of boxes side by side.
    float rowX = 0, rowTop = 0, rowHeight = 0, boxesWidth = 0, boxesHeight = 0;
    std::vector<CharacterRecord> characters;
    std::string warnedFont;
    friend struct TextDrawProbe; // tests measure the laid-out text without its margins
};

} // namespace Media
