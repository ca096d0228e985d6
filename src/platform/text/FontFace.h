// One font face at one pixel size: its metrics, the glyphs of code points (with the
// vertical variants that upright vertical text uses) and glyph outlines as paths.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/paint/Path.h"

namespace Platform::Text {

// Pixels; y grows downwards from the baseline, as the canvas does.
struct FaceMetrics {
    float unitsPerEm = 0;
    float ascent = 0;
    float descent = 0;
    float lineGap = 0;
    float strikethroughPosition = 0; // above the baseline
    float strikethroughThickness = 0;
};

// A glyph's metrics in pixels. The bearings are those of the glyph's box inside its
// advance; vertical origin is the height of the vertical origin above the baseline.
struct GlyphMetrics {
    uint32_t glyph = 0;
    float advanceWidth = 0;
    float advanceHeight = 0;
    float leftBearing = 0;
    float rightBearing = 0;
    float topBearing = 0;
    float bottomBearing = 0;
    float verticalOrigin = 0;
};

// A colour glyph's picture: straight RGBA8 rows, and the box it covers in pixels from
// the glyph's origin (y down).
struct ColourGlyph {
    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
};

class FaceFile;

// Faces of one file share its opened face and glyph figures (see FaceFile), so making
// one is cheap after the first, and faces may be used on several threads at once.
class FontFace {
public:
    // Throws std::runtime_error naming the file when the face cannot be opened. A bold
    // or italic request the face does not have is simulated (emboldened, slanted).
    FontFace(const std::string& file, int index, float pixelSize, bool simulateBold, bool simulateItalic);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    float size() const { return pixelSize; }
    const FaceMetrics& metrics() const { return faceMetrics; }
    // 0 when the face has no glyph for the code point.
    uint32_t glyphIndex(char32_t codePoint) const;
    // The glyph of the code point in upright vertical text (its vertical form when the
    // face has one).
    uint32_t verticalGlyphIndex(char32_t codePoint) const;
    GlyphMetrics glyphMetrics(uint32_t glyph) const;
    // The outline with its origin at (x, y).
    Platform::Paint::Path outline(uint32_t glyph, double x, double y) const;
    // Whether the face draws its glyphs as colour pictures (emoji faces of bitmaps).
    bool hasColourGlyphs() const { return colourStrike; }
    // The glyph's colour picture; no pixels when it has none.
    ColourGlyph colourGlyph(uint32_t glyph) const;

private:
    std::shared_ptr<FaceFile> file;
    int strike = -1; // the colour strike scaled to the size
    float pixelSize;
    float scale;
    bool bold;
    bool italic;
    bool colourStrike = false; // the face's pictures come from a fixed-size strike, scaled
    FaceMetrics faceMetrics;
};

} // namespace Platform::Text
