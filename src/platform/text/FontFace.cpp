// Faces through FreeType in design units (no hinting), scaled to pixels here, so that
// layouts do not depend on the rasteriser's grid fitting; vertical forms by HarfBuzz.
#include "platform/text/FontFace.h"

#include "platform/text/FaceFile.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <algorithm>
#include <cstddef>
#include <hb.h>
#include <mutex>
#include <stdexcept>

namespace Platform::Text {

namespace {

// Turns one face of a font file, at one pixel size, into line metrics, glyph numbers, glyph
// metrics, outlines and colour pictures. The constructor fetches the shared face and settles the
// scale by which font figures become pixels. Outline faces and colour strike faces take separate
// branches from there on. Other FontFace objects may use the same FreeType face, so its use is
// kept under the file's lock, and the colour branches select their strike again before loading a
// glyph.
constexpr double obliqueSlant = 0.2; // the slant of simulated italics (about 11°)

// Carries the target path and the placement through FreeType's outline callbacks; open tells
// whether a figure still has to be closed.
struct OutlineSink {
    Platform::Paint::Path* path;
    double scale, x, y;
    bool open = false;
    Platform::Paint::Point map(const FT_Vector* v) const
    {
        // Font y points up and picture y points down, hence the subtraction. With scale 0.02 and
        // origin (10, 50), the point (500, 700) lands on (20, 36).
        return { x + static_cast<double>(v->x) * scale, y - static_cast<double>(v->y) * scale };
    }
};

int moveTo(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    // FreeType does not report the end of a contour, so the next move closes the previous one, and
    // outline() closes the last.
    if (sink->open)
        sink->path->close();
    sink->path->moveTo(sink->map(to));
    sink->open = true;
    // Zero tells FreeType to go on; any other value would stop the decomposition.
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    sink->path->lineTo(sink->map(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    sink->path->quadTo(sink->map(control), sink->map(to));
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    sink->path->cubicTo(sink->map(control1), sink->map(control2), sink->map(to));
    return 0;
}

} // namespace

FontFace::FontFace(const std::string& fileName, int index, float size, bool simulateBold, bool simulateItalic)
    : file(FaceFile::open(fileName, index))
    , pixelSize(size)
    , bold(simulateBold)
    , italic(simulateItalic)
{
    // Held for the whole constructor, since selecting a strike changes the face that others share.
    std::lock_guard guard(file->mutex());
    FT_Face face = file->face();
    colourStrike = file->colourStrike();
    if (colourStrike) {
        // Colour pictures come in fixed sizes: the smallest strike at least as large
        // as the size (else the largest) is scaled to it. Metrics are then in 26.6
        // pixels of the strike, which "units per em" stands for.
        int best = 0;
        // With strikes of 20, 32, 64 and 128 pixels, a size of 40 moves best from 20 to 32 to 64
        // and stays there; a size of 200 ends at 128.
        for (int i = 1; i < face->num_fixed_sizes; ++i) {
            const FT_Pos current = face->available_sizes[best].y_ppem;
            const FT_Pos candidate = face->available_sizes[i].y_ppem;
            // Strike sizes are in 26.6 fixed point, so the wanted size is multiplied by 64 to
            // compare.
            const auto wanted = static_cast<FT_Pos>(size * 64);
            if ((candidate >= wanted && (current < wanted || candidate < current))
                || (current < wanted && candidate > current))
                best = i;
        }
        // Must come before the metrics are read, because face->size describes the strike selected
        // last.
        if (!file->selectStrike(best))
            throw std::runtime_error("the font's pictures cannot be sized: " + fileName);
        strike = best;
        const FT_Size_Metrics& strikeMetrics = face->size->metrics;
        // A 128 pixel strike gives 8192 units; at size 32 the scale is then 1/256.
        faceMetrics.unitsPerEm = static_cast<float>(strikeMetrics.y_ppem * 64);
        scale = size / faceMetrics.unitsPerEm;
        faceMetrics.ascent = static_cast<float>(strikeMetrics.ascender) * scale;
        // FreeType's descender is negative below the baseline, while descent is kept as a positive
        // distance.
        faceMetrics.descent = static_cast<float>(-strikeMetrics.descender) * scale;
        faceMetrics.lineGap = static_cast<float>(std::max<FT_Pos>(
                                  0, strikeMetrics.height - strikeMetrics.ascender + strikeMetrics.descender))
            * scale;
        faceMetrics.strikethroughPosition = faceMetrics.ascent * 0.3f;
        faceMetrics.strikethroughThickness = size / 14.0f;
        return;
    }
    // FaceFile refuses outline faces with zero units per em, so the division below has a divisor.
    // With 1000 units, size 20 gives a scale of 0.02.
    faceMetrics.unitsPerEm = face->units_per_EM;
    scale = size / faceMetrics.unitsPerEm;
    // Both tables belong to the face and must not be freed here; either pointer is null when the
    // font lacks the table.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // Windows ascent and descent where the face has them: they are the line metrics
    // the layout of text objects has always used.
    if (os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
        faceMetrics.ascent = os2->usWinAscent * scale;
        // This descent is already positive downwards, unlike the face's descender in the other
        // branch.
        faceMetrics.descent = os2->usWinDescent * scale;
        const int gap = hhea ? hhea->Line_Gap : 0;
        faceMetrics.lineGap = static_cast<float>(std::max(0, gap)) * scale;
        faceMetrics.strikethroughPosition = os2->yStrikeoutPosition * scale;
        faceMetrics.strikethroughThickness = os2->yStrikeoutSize * scale;
    } else {
        faceMetrics.ascent = face->ascender * scale;
        faceMetrics.descent = static_cast<float>(-face->descender) * scale;
        // The gap is what the line height leaves beyond ascent and descent, and is never negative.
        faceMetrics.lineGap = static_cast<float>(std::max(0, face->height - face->ascender + face->descender)) * scale;
        faceMetrics.strikethroughPosition = faceMetrics.ascent * 0.3f;
        faceMetrics.strikethroughThickness = face->underline_thickness * scale;
    }
    if (faceMetrics.strikethroughThickness <= 0)
        faceMetrics.strikethroughThickness = size / 14.0f;
}

FontFace::~FontFace() = default;

uint32_t FontFace::glyphIndex(char32_t codePoint) const
{
    std::lock_guard guard(file->mutex());
    // Gives 0, the missing glyph, when the font does not map the character.
    return FT_Get_Char_Index(file->face(), codePoint);
}

// Shapes the single character as top-to-bottom text, so that the font's own substitutions can
// supply an upright form, as for brackets.
uint32_t FontFace::verticalGlyphIndex(char32_t codePoint) const
{
    hb_buffer_t* buffer = hb_buffer_create();
    const uint32_t text[] = { static_cast<uint32_t>(codePoint) };
    hb_buffer_add_utf32(buffer, text, 1, 0, 1);
    hb_buffer_guess_segment_properties(buffer);
    // Replaces the direction guessed from the script; the guessed script and language stay.
    hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
    uint32_t glyph = 0;
    {
        std::lock_guard guard(file->mutex());
        hb_shape(file->font(), buffer, nullptr, 0);
        unsigned int count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        // After shaping, the codepoint field holds a glyph index. If shaping gives any number of
        // glyphs but one, the character's ordinary glyph is used.
        glyph = count == 1 ? info[0].codepoint : FT_Get_Char_Index(file->face(), codePoint);
    }
    hb_buffer_destroy(buffer);
    return glyph;
}

GlyphMetrics FontFace::glyphMetrics(uint32_t glyph) const
{
    GlyphMetrics metrics;
    // Set before anything can fail, so a glyph that cannot be loaded still returns its number,
    // with the other figures at their initial values.
    metrics.glyph = glyph;
    std::lock_guard guard(file->mutex());
    FT_Face face = file->face();
    if (colourStrike) {
        if (!file->selectStrike(strike) || FT_Load_Glyph(face, glyph, FT_LOAD_COLOR))
            return metrics;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        // A strike without vertical metrics stands upright in a square cell.
        const double lineHeight = (faceMetrics.ascent + faceMetrics.descent) / scale;
        const double verticalAdvance = m.vertAdvance ? m.vertAdvance : lineHeight;
        // Without vertical metrics the picture is centred: in a cell 120 units high, a picture of
        // 100 gets 10 above and 10 below.
        const double topBearing = m.vertAdvance ? m.vertBearingY : (verticalAdvance - m.height) / 2;
        metrics.advanceWidth = static_cast<float>(m.horiAdvance * scale);
        metrics.advanceHeight = static_cast<float>(verticalAdvance * scale);
        metrics.leftBearing = static_cast<float>(m.horiBearingX * scale);
        metrics.rightBearing = static_cast<float>((m.horiAdvance - m.horiBearingX - m.width) * scale);
        // Distance from the top of the vertical cell down to the baseline: the space above the
        // glyph plus its height over the baseline.
        metrics.verticalOrigin = static_cast<float>((m.horiBearingY + topBearing) * scale);
        metrics.topBearing = static_cast<float>(topBearing * scale);
        metrics.bottomBearing = static_cast<float>((verticalAdvance - topBearing - m.height) * scale);
        return metrics;
    }
    // The vertical load gives the vertical advance and top bearing, the horizontal one
    // the horizontal advance.
    const FaceFile::GlyphRecord& record = file->glyphRecord(glyph);
    if (!record.loaded)
        return metrics;
    const FT_BBox& box = record.box;
    const bool empty = record.empty;
    const double horizontalAdvance
        = record.linearHorizontalAdvance ? record.linearHorizontalAdvance : record.verticalLoadHorizontalAdvance;
    const double verticalAdvance = record.verticalAdvance;
    const double topBearing = record.topBearing;
    // The horizontal load's advance comes first; if it is zero, the linear advance is used, then
    // the one from the vertical load.
    const double advance = record.horizontalAdvance ? record.horizontalAdvance : horizontalAdvance;
    const double xMin = empty ? 0 : box.xMin;
    const double xMax = empty ? 0 : box.xMax;
    const double yMin = empty ? 0 : box.yMin;
    const double yMax = empty ? 0 : box.yMax;
    // Widens the advance by the amount outline() thickens the glyph, give or take rounding: 31.25
    // units for an em of 1000.
    const double embolden = bold ? faceMetrics.unitsPerEm / 32.0 : 0;
    metrics.advanceWidth = static_cast<float>((advance + embolden) * scale);
    metrics.advanceHeight = static_cast<float>(verticalAdvance * scale);
    metrics.leftBearing = static_cast<float>(xMin * scale);
    metrics.rightBearing = static_cast<float>((advance - xMax) * scale);
    metrics.verticalOrigin = static_cast<float>((yMax + topBearing) * scale);
    metrics.topBearing = static_cast<float>(topBearing * scale);
    metrics.bottomBearing = static_cast<float>((verticalAdvance - topBearing - (yMax - yMin)) * scale);
    return metrics;
}

Platform::Paint::Path FontFace::outline(uint32_t glyph, double x, double y) const
{
    Platform::Paint::Path path;
    std::lock_guard guard(file->mutex());
    FT_Face face = file->face();
    // Loaded afresh on each call, because the glyph slot is overwritten by other loads and the
    // steps below edit it in place. A failed load gives an empty path, just as a blank glyph does.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return path;
    FT_Outline* outline = &face->glyph->outline;
    if (bold) {
        const auto strength = static_cast<FT_Pos>(faceMetrics.unitsPerEm / 32.0);
        FT_Outline_EmboldenXY(outline, strength, strength);
    }
    if (italic) {
        // In 16.16 fixed point, x gains 0.2 times y: a point 700 units up moves about 140 to the
        // right, and the baseline stays put.
        FT_Matrix shear { 0x10000, static_cast<FT_Fixed>(obliqueSlant * 0x10000), 0, 0x10000 };
        FT_Outline_Transform(outline, &shear);
    }
    OutlineSink sink { &path, scale, x, y };
    FT_Outline_Funcs funcs {};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    FT_Outline_Decompose(outline, &funcs, &sink);
    // Closes the last figure; a glyph without contours never opened one.
    if (sink.open)
        path.close();
    return path;
}

ColourGlyph FontFace::colourGlyph(uint32_t glyph) const
{
    ColourGlyph picture;
    std::lock_guard guard(file->mutex());
    FT_Face face = file->face();
    // An outline face returns an empty picture here, as does a glyph that cannot be loaded.
    if (!colourStrike || !file->selectStrike(strike) || FT_Load_Glyph(face, glyph, FT_LOAD_COLOR | FT_LOAD_RENDER))
        return picture;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || !bitmap.width || !bitmap.rows)
        return picture;
    picture.width = bitmap.width;
    picture.height = bitmap.rows;
    // Widening to size_t first keeps the product from overflowing 32 bits.
    picture.pixels.resize(size_t { bitmap.width } * bitmap.rows * 4);
    for (uint32_t y = 0; y < bitmap.rows; ++y) {
        // Source rows lie pitch bytes apart, which can be more than the pixels need; the output
        // rows are packed tightly.
        const uint8_t* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        uint8_t* out = picture.pixels.data() + size_t { y } * bitmap.width * 4;
        for (uint32_t x = 0; x < bitmap.width; ++x) {
            // Premultiplied BGRA in, straight RGBA out.
            const uint8_t* p = row + size_t { x } * 4;
            const uint8_t a = p[3];
            // Divides the alpha out again: 64 at alpha 128 becomes 127. The cap catches colours
            // larger than their alpha, and zero alpha gives black instead of a division by zero.
            const auto straight = [a](uint8_t c) { return a ? static_cast<uint8_t>(std::min(255, c * 255 / a)) : 0; };
            out[x * 4] = straight(p[2]);
            out[x * 4 + 1] = straight(p[1]);
            out[x * 4 + 2] = straight(p[0]);
            out[x * 4 + 3] = a;
        }
    }
    const double pixel = 64 * scale; // one pixel of the strike, in pixels of the size
    picture.left = face->glyph->bitmap_left * pixel;
    // FreeType counts the top upwards from the baseline, so it is negated: 100 strike pixels up,
    // at a quarter scale, give -25.
    picture.top = -face->glyph->bitmap_top * pixel;
    picture.right = picture.left + bitmap.width * pixel;
    picture.bottom = picture.top + bitmap.rows * pixel;
    return picture;
}

} // namespace Platform::Text
