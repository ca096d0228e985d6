// Text layout and drawing. One pass measures (line records, extents, margins), the
// second draws at the positions the first found.
#include "media/TextDraw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <regex>

#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "media/ColorConversion.h"
#include "media/DrawingTarget.h"
#include "media/FontManager.h"
#include "media/GlyphImageCache.h"
#include "media/ResourceBuffer.h"

namespace Media {
namespace {

// Lays out tagged text and paints it with edge, shadow and strikethrough. drawCanvas() runs
// drawLines() twice: without a canvas it measures, filling line records, extents and margins; with
// one it walks the same text again and places lines from those records. beginLine(), tryTag(),
// placeGlyph() and endLine() share the pen, face, colours and counters as member state, so both
// passes must take the same steps in the same order. outputCharacters() instead packs the glyphs
// into separate boxes on one canvas and cuts them out.
constexpr float minimumSize = 1;
constexpr float maximumSize = 1000;

// A number of a tag; false when the text is not a whole number ("." alone is not).
bool toNumber(const std::wstring& text, double& value)
{
    if (text.empty())
        return false;
    try {
        size_t used = 0;
        // stod stops at the first character it cannot use, so "1.5.2" reads as 1.5 with used at 3
        // of 5 characters and is refused.
        value = std::stod(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        // stod throws when the text does not begin with a number and when the value is out of
        // range; both mean false.
        return false;
    }
}

Platform::Paint::Colour toColour(const float c[4]) { return { c[0], c[1], c[2], c[3] }; }

std::wregex tagPattern(const wchar_t* pattern) { return std::wregex(pattern, std::regex::ECMAScript); }

} // namespace

TextDraw::TextDraw(const FontManager& fontManager, const TextDrawSettings& textSettings, PresetColour preset)
    : fonts(fontManager)
    , settings(textSettings)
    , presetColour(std::move(preset))
{
}

TextDraw::~TextDraw() = default;

// Makes a face current and derives the metrics that beginLine() and placeGlyph() work with. Faces
// are kept by file, index, size and simulated styles, so a tag that returns to an earlier style
// finds its face already loaded.
void TextDraw::setFont(
    const std::wstring& name, float newSize, float newEdge, bool newBold, bool newItalic, bool newStrike)
{
    size = std::clamp(newSize, minimumSize, maximumSize);
    edgeWidth = std::max(0.0f, newEdge);
    fontName = name;
    bold = newBold;
    italic = newItalic;
    strike = newStrike;
    // The shadow lies 5% of the font size to the right and below, so size 40 gives 2 pixels. Zero
    // stands for no shadow in the drawing code.
    shadowOffset = settings.shadowFactor > 0 ? size * 0.05f : 0;
    lineStyle = settings.roundJoin ? Platform::Paint::LineStyle::round : Platform::Paint::LineStyle::flat;
    // Both passes come through here with the same names, so the last missing name is remembered to
    // keep the warning from repeating.
    if (!name.empty() && !fonts.find(name) && warnedFont != System::toNarrow(name)) {
        warnedFont = System::toNarrow(name);
        System::Log::warn(
            "Media::TextDraw::setFont", "font not found: %s; the default family is used", warnedFont.c_str());
    }
    const FontChoice choice = fonts.getFont(name, bold, italic);
    auto& slot = faces[{ choice.face->file, choice.face->index, size, choice.simulateBold, choice.simulateItalic }];
    if (!slot)
        slot = std::make_unique<Platform::Text::FontFace>(
            choice.face->file, choice.face->index, size, choice.simulateBold, choice.simulateItalic);
    face = slot.get();
    // This text is part of the glyph cache key, so it must tell apart whatever the face itself
    // changes in a glyph's picture. The bits of the size keep sizes distinct that would round to
    // the same decimal text.
    faceIdentity = choice.face->file + '#' + std::to_string(choice.face->index) + '#'
        + std::to_string(std::bit_cast<uint32_t>(size)) + '#' + (choice.simulateBold ? 'b' : '-')
        + (choice.simulateItalic ? 'i' : '-');
    const Platform::Text::FaceMetrics& metrics = face->metrics();
    // In vertical text a line is a column: its height is the column's width, one font size, and
    // its baseline is the centre line, half a size in.
    faceBaseline = settings.vertical ? size / 2 : metrics.ascent;
    faceLineHeight = settings.vertical ? size : metrics.ascent + metrics.descent + metrics.lineGap;
    strikeOffset = metrics.strikethroughPosition;
    // Zero thickness switches the strike off; placeGlyph() tests for it.
    strikeThickness = strike ? metrics.strikethroughThickness : 0;
}

// With a shadow, the secondary colour is the shadow's and its alpha is scaled: alpha 1 with factor
// 0.5 gives 0.5. Starting from the colour passed in keeps repeated calls from fading it further.
void TextDraw::setColours(const float main[4], const float secondary[4])
{
    mainColour = toColour(main);
    secondaryColour = toColour(secondary);
    if (settings.shadowFactor > 0)
        secondaryColour.a *= settings.shadowFactor;
}

// Sets the pen along the line direction; the other direction is left to endLine() or the clear
// tag. The measuring pass starts with the current face's metrics, which larger fonts later in the
// line may raise. The drawing pass takes the final values from the record, so the first glyph
// already sits on the baseline that the tallest font needs.
void TextDraw::beginLine()
{
    const bool known = !measuring && lineNumber < lines.size();
    float start = 0;
    if (known) {
        const LineRecord& record = lines[lineNumber];
        lineHeight = record.height;
        lineBaseline = record.baseline;
        lineOffset = record.offset;
        const float extent = settings.vertical ? heightExtent : widthExtent;
        // Alignment is the share of the free space put before the line: extent 100, width 60,
        // alignment 0.5 and no offset start the line at 20.
        start = (extent - record.width) * settings.alignment + record.offset;
    } else {
        lineHeight = faceLineHeight;
        lineBaseline = faceBaseline;
        lineOffset = 0;
    }
    (settings.vertical ? penY : penX) = start;
    lineStart = start;
    lineCount = 0;
    if (perCharacter) {
        rowX = 0;
        rowHeight = 0;
    }
}

// Closes a line, recording its size when measuring. With movePen false the pen stays where it is,
// for the clear tag, which puts it back to the start of the page itself.
void TextDraw::endLine(bool movePen)
{
    flushStrike();
    if (measuring) {
        const float width = lineDirectionPen() - lineStart + lineOffset;
        if (lineNumber >= lines.size())
            lines.resize(lineNumber + 1);
        lines[lineNumber] = { lineHeight, lineBaseline, lineOffset, width };
    }
    ++lineNumber;
    if (perCharacter) {
        // The next row of boxes starts below the tallest box of this one, rounded up so that boxes
        // keep to whole pixels.
        rowTop += std::ceil(rowHeight);
        boxesHeight = std::max(boxesHeight, rowTop);
    }
    if (!movePen)
        return;
    // Columns of vertical text follow each other from right to left, hence the minus.
    if (settings.vertical)
        penX -= lineHeight + settings.lineSpacing;
    else
        penY += lineHeight + settings.lineSpacing;
}

// Tries to read a tag whose opening bracket is at position. On success the tag is applied and
// position moves past its end; on false position is unchanged, and drawLines() goes on to place
// the bracket as an ordinary character.
bool TextDraw::tryTag(size_t& position)
{
    const std::wstring& text = settings.text;
    if (position + 1 >= text.size())
        return false;
    const wchar_t selector = text[position + 1];
    // A pending strike is painted with the colours, edge and shadow current at that moment, so it
    // has to go out before one of these tags changes them. For a malformed tag this merely splits
    // the line in two.
    if (selector == L'#' || selector == L'@' || selector == L'p' || selector == L's')
        flushStrike();
    const auto begin = text.begin() + static_cast<std::ptrdiff_t>(position + 1);
    std::wsmatch match;
    const auto matches = [&](const std::wregex& pattern) {
        // match_continuous holds the match to the selector character; without it a tag further
        // along the text would be found and applied here.
        return std::regex_search(begin, text.end(), match, pattern, std::regex_constants::match_continuous);
    };
    const auto group = [&](size_t i) { return match[i].matched ? match[i].str() : std::wstring(); };
    // The extra 1 is the opening bracket, which the patterns leave out: for #FF0000 in brackets
    // the match is 8 characters and position moves by 9.
    const auto consume = [&] { position += 1 + static_cast<size_t>(match.length(0)); };

    switch (selector) {
    case L'#': {
        static const std::wregex pattern = tagPattern(L"#([^,>]*)?(?:,([^,>]*))?>");
        if (!matches(pattern))
            return false;
        // An empty field takes the fallback, six hex digits are read as a colour, and other text
        // is looked up as a preset name.
        const auto parse = [&](const std::wstring& value, const float fallback[4], float out[4]) {
            std::copy(fallback, fallback + 4, out);
            if (value.empty())
                return true;
            static const std::wregex hex(L"^[0-9a-fA-F]{6}$");
            if (std::regex_match(value, hex)) {
                const ColorRGBA rgba = parseRgbString(value);
                out[0] = rgba.r;
                out[1] = rgba.g;
                out[2] = rgba.b;
                out[3] = rgba.a;
                return true;
            }
            // An unknown name leaves the fallback in out, so the tag is still consumed instead of
            // showing up in the text.
            float preset[4];
            if (presetColour && presetColour(value, preset))
                std::copy(preset, preset + 4, out);
            return true;
        };
        float main[4];
        float secondary[4];
        parse(group(1), settings.colour, main);
        parse(group(2), settings.secondaryColour, secondary);
        setColours(main, secondary);
        consume();
        return true;
    }
    case L'@': {
        static const std::wregex pattern = tagPattern(L"@([^>]*)?>");
        if (!matches(pattern))
            return false;
        // An empty name goes back to the font of the settings. Current size and edge stay, bold
        // and italic return to the settings, and a strike ends.
        const std::wstring name = group(1).empty() ? settings.fontName : group(1);
        setFont(name, size, edgeWidth, settings.bold, settings.italic, false);
        // The line can only grow, since glyphs already placed in it may need the larger height. In
        // the drawing pass the record already holds the largest values.
        lineHeight = std::max(lineHeight, faceLineHeight);
        lineBaseline = std::max(lineBaseline, faceBaseline);
        consume();
        return true;
    }
    case L's': {
        // The fields are size, font, style letters and edge, each optional: s*1.5,,B,2 means one
        // and a half times the current size, the same font, bold without italic, and an edge of 2.
        static const std::wregex pattern = tagPattern(L"s([*+-]?[0-9.]+)?(?:,([^,>]*))?(?:,([BIS]*))?(?:,([0-9.]+))?>");
        if (!matches(pattern))
            return false;
        // Without a size field the size returns to the settings, and so does the edge without an
        // edge field; neither keeps its current value.
        float newSize = settings.size;
        float newEdge = settings.size * settings.edgeRatio;
        if (match[1].matched) {
            std::wstring value = group(1);
            const wchar_t sign = value.front();
            double number = 0;
            // The signs * and + are cut off before parsing, while a minus stays and makes the
            // number negative, so that adding it shrinks the size.
            if (!toNumber(sign == L'*' || sign == L'+' ? value.substr(1) : value, number))
                return false;
            // From a current size of 20, *1.5 gives 30, +4 gives 24, -4 gives 16, and a plain 24
            // gives 24.
            newSize = sign == L'*'               ? size * static_cast<float>(number)
                : (sign == L'+' || sign == L'-') ? size + static_cast<float>(number)
                                                 : static_cast<float>(number);
        }
        newSize = std::clamp(newSize, minimumSize, maximumSize);
        if (match[4].matched) {
            double edge = 0;
            if (!toNumber(group(4), edge))
                return false;
            newEdge = std::min(static_cast<float>(edge), newSize);
        }
        // Here an empty name keeps the current font, unlike the @ tag, which returns to the one of
        // the settings.
        const std::wstring name = group(2).empty() ? fontName : group(2);
        bool newBold = settings.bold;
        bool newItalic = settings.italic;
        bool newStrike = false;
        if (match[3].matched) {
            const std::wstring style = group(3);
            newBold = style.find(L'B') != std::wstring::npos;
            newItalic = style.find(L'I') != std::wstring::npos;
            newStrike = style.find(L'S') != std::wstring::npos;
        }
        setFont(name, newSize, newEdge, newBold, newItalic, newStrike);
        lineHeight = std::max(lineHeight, faceLineHeight);
        lineBaseline = std::max(lineBaseline, faceBaseline);
        consume();
        return true;
    }
    case L'p': {
        static const std::wregex pattern = tagPattern(L"p([+-]?[0-9.]+)?(?:,([+-]?[0-9.]+))?(?:,([+-]?[0-9.]+))?>");
        if (!matches(pattern) || !match[1].matched || !match[2].matched)
            return false;
        // The numbers are parsed before the pen is touched, so a bad third value cannot leave a
        // half-applied move behind.
        double values[3] = {};
        for (size_t i = 0; i < 3; ++i)
            if (match[i + 1].matched && !toNumber(group(i + 1), values[i]))
                return false;
        // A sign makes the value relative: +10 moves a pen at 30 to 40, while 10 puts it at 10. A
        // value left out keeps its coordinate.
        const auto apply = [&](size_t i, float& target) {
            if (!match[i + 1].matched)
                return;
            const wchar_t sign = group(i + 1).front();
            const double moved = sign == L'+' || sign == L'-' ? target + values[i] : values[i];
            // Far past the largest image, yet small enough that every extent built on it
            // stays a number a pixel count can hold.
            constexpr double reach = 1e6;
            target = static_cast<float>(std::clamp(moved, -reach, reach));
        };
        apply(0, penX);
        apply(1, penY);
        apply(2, z);
        consume();
        return true;
    }
    case L'r': {
        static const std::wregex pattern = tagPattern(L"r([0-9.]+)?>");
        if (!matches(pattern))
            return false;
        double speed = settings.speed;
        if (match[1].matched && !toNumber(group(1), speed))
            return false;
        // Speed counts characters per unit of time: 20 gives 0.05 per character. Zero makes the
        // following characters appear together, and a tag without a number returns to the speed of
        // the settings.
        timePerCharacter = speed > 0 ? 1.0 / speed : 0;
        consume();
        return true;
    }
    case L'w':
    case L'c': {
        static const std::wregex wait = tagPattern(L"w([*]?[0-9.]+)>");
        static const std::wregex clear = tagPattern(L"c([*]?[0-9.]+)?>");
        if (!matches(selector == L'w' ? wait : clear))
            return false;
        if (match[1].matched) {
            std::wstring value = group(1);
            // With a star the time is multiplied by the characters placed since the last starred
            // wait or clear: *0.1 after 12 characters waits 1.2.
            const bool perCount = value.front() == L'*';
            double seconds = 0;
            if (!toNumber(perCount ? value.substr(1) : value, seconds))
                return false;
            appearTime += perCount ? seconds * sinceWait : seconds;
            if (perCount)
                sinceWait = 0;
        }
        consume();
        if (selector == L'w')
            return true;
        sinceWait = 0;
        // Once the clear's moment has come, the characters before it are hidden. The measuring
        // pass finds this index and drawLines() keeps it for the drawing pass, which therefore
        // skips the old page from its first glyph on.
        if (settings.time >= appearTime)
            visibleFrom = std::max(visibleFrom, characterIndex);
        endLine(false);
        if (settings.vertical)
            penX = laidOut ? widthExtent : 0;
        else
            penY = 0;
        // The new page may reuse the rows of the old one, because characters from before and after
        // a clear are not visible at the same time.
        if (perCharacter)
            rowTop = 0;
        beginLine();
        // A line break straight after the tag is swallowed, so that the new page does not begin
        // with an empty line.
        if (position < text.size() && text[position] == L'\n')
            ++position;
        return true;
    }
    default:
        return false;
    }
}

// Places one character: finds its ink box, grows the margins when measuring, paints it when
// visible and advances the pen. Characters not yet shown, or cleared, still take their space and
// time, so the text does not shift as it appears.
void TextDraw::placeGlyph(char32_t codePoint)
{
    // Spacing goes between characters, not before the first: three characters get it twice.
    if (lineCount > 0)
        (settings.vertical ? penY : penX) += settings.letterSpacing;
    const uint32_t index = settings.vertical ? face->verticalGlyphIndex(codePoint) : face->glyphIndex(codePoint);
    const Platform::Text::GlyphMetrics glyph = face->glyphMetrics(index);
    const float advance = settings.vertical ? glyph.advanceHeight : glyph.advanceWidth;

    // A glyph reaching before the line start moves the line right.
    if (measuring && !settings.vertical && lineCount == 0 && glyph.leftBearing < 0) {
        penX -= glyph.leftBearing;
        // The shift is recorded with the line, and beginLine() adds it when drawing; that is why
        // this branch is for measuring alone.
        lineOffset -= glyph.leftBearing;
    }
    // In a column the glyph is centred on the centre line: with the pen at 200, a baseline of 20
    // and a glyph 40 wide, the origin is 160 and the middle 180.
    const double originX = settings.vertical ? penX - glyph.advanceWidth / 2 - lineBaseline : penX;
    const double originY = settings.vertical ? penY + glyph.verticalOrigin : penY + lineBaseline;
    // Half of the edge lies outside the outline, and one more pixel is kept around it. The shadow
    // adds to the right and bottom sides alone.
    const float edgePadding = edgeWidth / 2 + 1;
    const float shadowPadding = edgePadding + shadowOffset;
    // Height of the ink's top above the baseline.
    const float yMax = glyph.verticalOrigin - glyph.topBearing;
    const float inkHeight = glyph.advanceHeight - glyph.topBearing - glyph.bottomBearing;
    const double inkLeft = originX + glyph.leftBearing;
    const double inkRightEdge = originX + glyph.advanceWidth - glyph.rightBearing;
    const double inkTop = originY - yMax;
    const double inkBottomEdge = inkTop + inkHeight;
    if (measuring) {
        // The margin is how far the padded ink reaches past the left side: with an edge of 4 the
        // padding is 3, so ink starting at 1 needs a margin of 2.
        marginLeft = std::max(marginLeft, static_cast<float>(edgePadding - inkLeft));
        marginTop = std::max(marginTop, static_cast<float>(edgePadding - inkTop));
        inkRight = std::max(inkRight, static_cast<float>(inkRightEdge + shadowPadding));
        inkBottom = std::max(inkBottom, static_cast<float>(inkBottomEdge + shadowPadding));
    }

    const bool visible = characterIndex >= visibleFrom && appearTime <= settings.time;
    if (perCharacter) {
        // Ink that sticks out of the advance on either side widens the box, so that neighbouring
        // boxes do not cut into it.
        const float overhangs = std::max(0.0f, -glyph.leftBearing) + std::max(0.0f, -glyph.rightBearing);
        const float boxWidth = std::ceil(edgePadding + shadowPadding + glyph.advanceWidth + overhangs);
        const float boxHeight = std::ceil(
            edgePadding + shadowPadding + (settings.vertical ? glyph.advanceHeight : lineHeight) + overhangs);
        const float left = std::ceil(rowX);
        const float top = std::ceil(rowTop);
        if (visible) {
            // The glyph's cell starts inside the box after the edge and the left overhang.
            if (target) {
                const double drawX = left + edgePadding + std::max(0.0f, -glyph.leftBearing);
                // originY - penY is the baseline's distance from the top of the line, which
                // carries over into the box whatever line the character is on.
                const double drawY = top + edgePadding + (originY - penY);
                drawGlyph(glyph, drawX, drawY);
            }
            // The centre is the character's place in the laid-out text, while left and top locate
            // its box; a caller needs both to put the cut-out piece back.
            const float centreX = settings.vertical ? penX - lineBaseline : penX + advance / 2;
            const float centreY = settings.vertical ? penY + advance / 2 : penY + lineHeight / 2;
            characters.push_back({ characterIndex, appearTime, static_cast<int32_t>(left), static_cast<int32_t>(top),
                static_cast<int32_t>(boxWidth), static_cast<int32_t>(boxHeight), centreX, centreY, z });
        }
        // The row advances for hidden characters too, so a character's box does not depend on the
        // time being drawn.
        rowX = left + boxWidth;
        rowHeight = std::max(rowHeight, boxHeight);
        boxesWidth = std::max(boxesWidth, rowX);
        boxesHeight = std::max(boxesHeight, top + rowHeight);
    } else if (visible && target) {
        // Pen positions leave the margins out; they are added on painting, here for glyphs and in
        // strokeLine() for strikes.
        drawGlyph(glyph, originX + marginLeft, originY + marginTop);
        if (strikeThickness > 0) {
            if (settings.vertical)
                addStrike(static_cast<float>(penX - lineHeight / 2), penY, penY + advance);
            else
                addStrike(static_cast<float>(originY - strikeOffset), penX, penX + advance);
        }
    }

    (settings.vertical ? penY : penX) += advance;
    if (settings.vertical) {
        heightExtent = std::max(heightExtent, penY);
        // When measuring, columns run left from 0, so a column 24 wide with the pen at -30 means
        // an extent of 54. When drawing, the pen starts at that extent and the formula would no
        // longer hold.
        if (measuring)
            widthExtent = std::max(widthExtent, -penX + lineHeight);
    } else {
        widthExtent = std::max(widthExtent, penX);
        heightExtent = std::max(heightExtent, penY + lineHeight);
    }
    ++lineCount;
    ++characterIndex;
    ++sinceWait;
    lastAppearTime = appearTime;
    appearTime += timePerCharacter;
    // Kept to tell explicit waits from the normal step: with the last character at 0.9, the step
    // ending at 1.0 and a wait of 2 after it, appearTime is 3.0 and the display lasts 0.9 + 2.0 =
    // 2.9.
    afterLastTime = appearTime;
}

// Paints a glyph through the shared image cache. The position is split into whole pixels and a
// fraction, and only the fraction goes into the key, so 12.25 and 40.25 share one image.
void TextDraw::drawGlyph(const Platform::Text::GlyphMetrics& glyph, double x, double y)
{
    // floor() keeps the fraction between 0 and 1 for negative positions as well: -0.75 splits into
    // -1 and 0.25.
    const double wholeX = std::floor(x);
    const double wholeY = std::floor(y);
    const float edge = edgeWidth > 0 ? edgeWidth : 0;
    const auto channels = [](const Platform::Paint::Colour& c) { return std::array<float, 4> { c.r, c.g, c.b, c.a }; };
    // Whatever drawGlyphImage() reads has to be in the key; a new drawing setting left out here
    // would bring back images made with the old value.
    const GlyphImageCache::Key key { faceIdentity, glyph.glyph, edge, static_cast<int32_t>(lineStyle), shadowOffset,
        x - wholeX, y - wholeY, channels(mainColour), channels(secondaryColour) };
    GlyphImageCache& cache = GlyphImageCache::instance();
    GlyphImageCache::Image image;
    if (!cache.find(key, image)) {
        image = drawGlyphImage(glyph.glyph, key.fractionX, key.fractionY, edge);
        // An image without a canvas, as a blank glyph gives, is stored as well.
        cache.store(key, image);
    }
    if (!image.canvas)
        return;
    const double left = wholeX + image.left;
    const double top = wholeY + image.top;
    target->drawCanvas(*image.canvas, left, top, left + image.canvas->width(), top + image.canvas->height(), 1, false);
}

// Draws a glyph into a canvas just large enough for it. The returned left and top are the canvas
// corner relative to the whole-pixel origin and may be negative.
GlyphImageCache::Image TextDraw::drawGlyphImage(uint32_t glyph, double fractionX, double fractionY, float edge) const
{
    if (face->hasColourGlyphs())
        return drawColourGlyph(glyph, fractionX, fractionY);
    // The control points hold the curves, so their box holds the ink; the edge reaches
    // half its width beyond it, the shadow its offset further right and down.
    const Platform::Paint::Path shape = face->outline(glyph, fractionX, fractionY);
    if (shape.empty())
        return {};
    // The limits start inverted, so an outline without any points leaves minX above maxX and is
    // caught below.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const auto& element : shape.elements()) {
        const int count = element.verb == Platform::Paint::Path::Verb::cubicTo ? 3
            : element.verb == Platform::Paint::Path::Verb::close               ? 0
                                                                               : 1;
        for (int i = 0; i < count; ++i) {
            minX = std::min(minX, element.points[i].x);
            minY = std::min(minY, element.points[i].y);
            maxX = std::max(maxX, element.points[i].x);
            maxY = std::max(maxY, element.points[i].y);
        }
    }
    if (minX > maxX)
        return {};
    const double pad = edge / 2 + 2;
    const auto left = static_cast<int32_t>(std::floor(minX - pad));
    const auto top = static_cast<int32_t>(std::floor(minY - pad));
    // Right and bottom make room for the shadow too. On the left, an edge of 4 gives a pad of 4,
    // so ink from 0.5 starts the canvas at floor(-3.5) = -4.
    const auto right = static_cast<int32_t>(std::ceil(maxX + pad + shadowOffset));
    const auto bottom = static_cast<int32_t>(std::ceil(maxY + pad + shadowOffset));
    auto canvas = std::make_shared<Platform::Paint::Canvas>(static_cast<uint32_t>(right - left),
        static_cast<uint32_t>(bottom - top), Platform::Paint::CanvasFormat::colour);
    // The outline is taken again, moved by the canvas corner, so that its coordinates start inside
    // the new canvas.
    const Platform::Paint::Path path = face->outline(glyph, fractionX - left, fractionY - top);
    if (shadowOffset > 0) {
        // With a shadow the secondary colour fills the shifted layer and the main colour serves
        // for both the edge and the inside of the glyph.
        const Platform::Paint::Canvas::OutlinedLayer layers[] = {
            { shadowOffset, shadowOffset, secondaryColour, secondaryColour },
            { 0, 0, mainColour, mainColour },
        };
        canvas->drawOutlined(path, edge, lineStyle, layers, 2);
    } else {
        const Platform::Paint::Canvas::OutlinedLayer layer { 0, 0, secondaryColour, mainColour };
        canvas->drawOutlined(path, edge, lineStyle, &layer, 1);
    }
    return { std::move(canvas), left, top };
}

GlyphImageCache::Image TextDraw::drawColourGlyph(uint32_t glyph, double fractionX, double fractionY) const
{
    // A colour glyph is its own picture, scaled from its strike: no edge, no shadow.
    const Platform::Text::ColourGlyph picture = face->colourGlyph(glyph);
    if (picture.pixels.empty())
        return {};
    const auto left = static_cast<int32_t>(std::floor(fractionX + picture.left));
    const auto top = static_cast<int32_t>(std::floor(fractionY + picture.top));
    const auto right = static_cast<int32_t>(std::ceil(fractionX + picture.right));
    const auto bottom = static_cast<int32_t>(std::ceil(fractionY + picture.bottom));
    // The bitmap is first put at its own size on a canvas of its own, which can then be scaled
    // into place.
    Platform::Paint::Canvas strike(picture.width, picture.height, Platform::Paint::CanvasFormat::colour);
    strike.drawRgba8(picture.pixels.data(), picture.width, picture.height, 0, 0);
    auto canvas = std::make_shared<Platform::Paint::Canvas>(static_cast<uint32_t>(right - left),
        static_cast<uint32_t>(bottom - top), Platform::Paint::CanvasFormat::colour);
    // Subtracting the corner turns glyph coordinates into canvas ones: a fraction of 0.25 with
    // picture.left 1.5 gives 1.75, the corner is 1, and the drawing starts at 0.75.
    canvas->drawCanvas(strike, fractionX + picture.left - left, fractionY + picture.top - top,
        fractionX + picture.right - left, fractionY + picture.bottom - top, 1, true);
    return { std::move(canvas), left, top };
}

// Joins the strikes of neighbouring characters into one line, so that no seams show between them.
void TextDraw::addStrike(float position, float start, float end)
{
    // With a letter spacing of 2 a gap below 2.5 still counts as adjoining, and the joined line
    // runs across it. A new height or thickness starts a new line.
    if (pendingStrike.pending && pendingStrike.position == position && pendingStrike.thickness == strikeThickness
        && std::abs(pendingStrike.end - start) < 0.5f + std::abs(settings.letterSpacing)) {
        pendingStrike.end = end;
        return;
    }
    flushStrike();
    pendingStrike = { true, position, start, end, strikeThickness };
}

void TextDraw::strokeLine(
    double x1, double y1, double x2, double y2, const Platform::Paint::Colour& colour, double width)
{
    Platform::Paint::Path path;
    path.moveTo({ x1 + marginLeft, y1 + marginTop });
    path.lineTo({ x2 + marginLeft, y2 + marginTop });
    target->strokePath(path, colour, width, lineStyle);
}

void TextDraw::flushStrike()
{
    // While measuring there is no canvas, so nothing is painted.
    if (!pendingStrike.pending || !target)
        return;
    const Strike s = pendingStrike;
    pendingStrike.pending = false;
    const float w = edgeWidth;
    const float t = s.thickness;
    // The offset moves the line both right and down, as a shadow needs. In horizontal text
    // position is the upper side of the strike, so half the thickness leads to its middle, where
    // the stroke is centred.
    const auto line = [&](double offset, const Platform::Paint::Colour& colour, double width) {
        if (settings.vertical)
            strokeLine(s.position + offset, s.start + w / 2 + offset, s.position + offset, s.end - w / 2 + offset,
                colour, width);
        else
            strokeLine(s.start + w / 2 + offset, s.position + t / 2 + offset, s.end - w / 2 + offset,
                s.position + t / 2 + offset, colour, width);
    };
    // Painted from back to front: shadow, then the edge as a wider line, then the strike itself on
    // top.
    if (shadowOffset > 0)
        line(shadowOffset, secondaryColour, t + w);
    if (w > 0)
        line(0, secondaryColour, t + w);
    line(0, mainColour, t);
}

// Runs one pass over the text, measuring when canvas is null. A drawing pass relies on the
// extents, margins, line records and visibleFrom of the measuring pass before it, so these are
// reset only when measuring.
void TextDraw::drawLines(Platform::Paint::Canvas* canvas)
{
    target = canvas;
    measuring = canvas == nullptr;
    // Tags of the previous pass may have left another font, colour or speed current, so each pass
    // starts again from the settings.
    setFont(
        settings.fontName, settings.size, settings.size * settings.edgeRatio, settings.bold, settings.italic, false);
    setColours(settings.colour, settings.secondaryColour);
    timePerCharacter = settings.speed > 0 ? 1.0 / settings.speed : 0;
    penX = settings.vertical && !measuring ? widthExtent : 0;
    penY = 0;
    z = 0;
    characterIndex = lineCount = sinceWait = 0;
    appearTime = lastAppearTime = afterLastTime = 0;
    lineNumber = 0;
    pendingStrike = {};
    stopped = false;
    rowX = rowTop = rowHeight = 0;
    if (measuring) {
        widthExtent = heightExtent = 0;
        marginLeft = marginRight = marginTop = marginBottom = 0;
        inkRight = inkBottom = 0;
        visibleFrom = 0;
        lines.clear();
        boxesWidth = boxesHeight = 0;
    }
    // Drops the records that the measuring pass made, leaving outputCharacters() those of the
    // drawing pass.
    characters.clear();

    if (target)
        target->beginPaint();
    const std::wstring& text = settings.text;
    size_t position = 0;
    beginLine();
    while (!stopped) {
        // A zero character ends the text just as its end does. The last line is closed here so
        // that it gets a record too.
        if (position >= text.size() || text[position] == 0) {
            endLine(true);
            break;
        }
        char32_t c = static_cast<char32_t>(text[position]);
        if (c == U'\n') {
            ++position;
            endLine(true);
            beginLine();
            continue;
        }
        if (c == U'<' && tryTag(position))
            continue;
        // Moving on first lets the pair test below look at the second unit: D83D followed by DE00
        // gives 10000 + F400 + 200 = 1F600 in hexadecimal.
        ++position;
        // Control characters other than the line break, such as tabs and carriage returns, take no
        // space and no time.
        if (c < 32)
            continue;
        // Text that arrived as UTF-16 units keeps its pairs together as one character.
        if (c >= 0xD800 && c < 0xDC00 && position < text.size() && text[position] >= 0xDC00 && text[position] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[position++]) - 0xDC00);
        placeGlyph(c);
        // Appear times do not fall along the text, so nothing further on can be visible. This way
        // out skips endLine(), hence the flush for a strike still pending.
        if (laidOut && !measuring && appearTime > settings.time) {
            flushStrike();
            stopped = true;
        }
    }
    if (measuring) {
        characterCount = characterIndex;
        // Waits after the last character keep the text on screen that much longer.
        displayDuration = characterCount ? lastAppearTime + std::max(0.0, appearTime - afterLastTime) : 0;
        // Ink past the advance of the widest line, such as an edge, shadow or slanted letter,
        // becomes the right margin.
        marginRight = std::max(0.0f, inkRight - widthExtent);
        marginBottom = std::max(0.0f, inkBottom - heightExtent);
        if (settings.vertical) {
            // Vertical lines were measured leftwards from 0; the drawing pass starts at
            // the width extent, so the ink measured there moves right by it.
            marginLeft = std::max(0.0f, marginLeft - widthExtent);
            // The measured columns have their right side at 0, so inkRight already is the distance
            // the ink reaches beyond it.
            marginRight = std::max(0.0f, inkRight);
        }
        laidOut = true;
    }
    if (target)
        target->endPaint();
    target = nullptr;
}

namespace {

// Pixels for an extent: none for a negative one or no number, and never past what the
// count can hold.
uint32_t pixelCount(double extent)
{
    // Part of a pixel counts as a whole one: 12.1 gives 13, and -3 gives 0.
    return static_cast<uint32_t>(std::fmax(0.0, std::fmin(std::ceil(extent), 4294967295.0)));
}

} // namespace

uint32_t TextDraw::imageWidth() const
{
    // Boxes already contain their padding, so the per-character image needs no margins.
    return pixelCount(perCharacter ? boxesWidth : marginLeft + widthExtent + marginRight);
}

uint32_t TextDraw::imageHeight() const
{
    return pixelCount(perCharacter ? boxesHeight : marginTop + heightExtent + marginBottom);
}

// Measures, sizes the canvas, then draws. The size comes from the whole text, not from what is
// visible at the given time, so it stays the same while characters appear.
Platform::Paint::Canvas TextDraw::drawCanvas(const TextImageLimit& limit)
{
    drawLines(nullptr);
    if (characterCount == 0)
        return Platform::Paint::Canvas(0, 0, Platform::Paint::CanvasFormat::colour);
    const uint32_t fullWidth = imageWidth();
    const uint32_t fullHeight = imageHeight();
    // An image over the limit is cropped, not scaled: glyphs keep their places and the right and
    // bottom parts are lost.
    uint32_t width = std::min(fullWidth, limit.maxSide);
    uint32_t height = std::min(fullHeight, limit.maxSide);
    constexpr uint64_t bytesPerPixel = 8;
    // The height gives way to the byte limit, down to one row: width 4096 with 67108864 bytes
    // allows 2048 rows. In 32 bits the product could wrap round and pass the test.
    if (width && uint64_t { width } * height * bytesPerPixel > limit.maxBytes)
        height = static_cast<uint32_t>(std::max<uint64_t>(1, limit.maxBytes / (uint64_t { width } * bytesPerPixel)));
    if (width != fullWidth || height != fullHeight)
        System::Log::warn("Media::TextDraw::drawToResourceBuffer", "text image %ux%u is over the limit; drawn as %ux%u",
            fullWidth, fullHeight, width, height);
    Platform::Paint::Canvas canvas(width, height, Platform::Paint::CanvasFormat::colour);
    drawLines(&canvas);
    return canvas;
}

std::unique_ptr<ResourceBuffer> TextDraw::createBuffer(const TextImageLimit& limit)
{
    Platform::Paint::Canvas canvas = drawCanvas(limit);
    if (!canvas.width() || !canvas.height())
        return nullptr;
    // The target starts empty and takes over the finished canvas, which spares a second one of
    // full size.
    DrawingTarget target(0, 0, PixelFormat::rgba16Float);
    target.canvas() = std::move(canvas);
    return target.createBuffer();
}

void TextDraw::outputCharacters(const TextImageLimit& limit, const CharacterOutput& output)
{
    // The flag changes both the layout and the image size, so it has to be set before either pass
    // runs.
    perCharacter = true;
    Platform::Paint::Canvas canvas = drawCanvas(limit);
    perCharacter = false;
    for (const CharacterRecord& record : characters) {
        // A box that the size limit has cropped is left out, since copying it would reach outside
        // the canvas.
        if (record.left < 0 || record.top < 0 || record.width <= 0 || record.height <= 0
            || static_cast<uint32_t>(record.left + record.width) > canvas.width()
            || static_cast<uint32_t>(record.top + record.height) > canvas.height())
            continue;
        DrawingTarget piece(
            static_cast<uint32_t>(record.width), static_cast<uint32_t>(record.height), PixelFormat::rgba16Float);
        piece.canvas().copyFrom(canvas, record.left, record.top);
        // With the margins added, the centre is the character's place in the image that normal
        // drawing of the same text gives.
        output(piece.createBuffer(), record.index, static_cast<float>(record.time), marginLeft + record.centreX,
            marginTop + record.centreY, record.z);
    }
}

} // namespace Media
