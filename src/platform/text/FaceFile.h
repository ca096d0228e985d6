// A font file's face opened once for the whole process and shared by every FontFace of
// it, whatever its size: opening a large face (a CJK collection) parses its tables and
// costs more than laying out a whole title, and a title is laid out anew every frame.
// For FontFace only (it speaks FreeType).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cstdint>
#include <hb.h>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Platform::Text {

class FaceFile {
public:
    // A glyph's figures in design units as FreeType loads them, kept so that each glyph
    // is loaded once rather than twice for every character of every frame.
    struct GlyphRecord {
        bool loaded = false; // false: the glyph could not be loaded, no figures
        bool empty = true; // no outline points
        FT_BBox box {};
        FT_Fixed linearHorizontalAdvance = 0;
        FT_Pos verticalLoadHorizontalAdvance = 0;
        FT_Pos verticalAdvance = 0;
        FT_Pos topBearing = 0;
        FT_Pos horizontalAdvance = 0;
    };

    // The kept face of the file, or the face newly opened. Throws std::runtime_error
    // naming the file when it cannot be opened.
    static std::shared_ptr<FaceFile> open(const std::string& file, int index);
    ~FaceFile();
    FaceFile(const FaceFile&) = delete;
    FaceFile& operator=(const FaceFile&) = delete;

    // A FreeType face serves one thread at a time: hold this lock around every use of
    // face(), font() and the records.
    std::mutex& mutex() { return lock; }
    FT_Face face() const { return ftFace; }
    hb_font_t* font() const { return hbFont; }
    // Whether the face draws its glyphs as pictures from fixed-size strikes.
    bool colourStrike() const { return colour; }
    // Selects the strike (a colour face's size) unless it is selected already; false
    // when FreeType refuses it.
    bool selectStrike(int strike);
    // The glyph's figures (loaded on first use). A scalable face's only.
    const GlyphRecord& glyphRecord(uint32_t glyph);

private:
    FaceFile(const std::string& file, int index);

    std::mutex lock;
    FT_Library library = nullptr;
    FT_Face ftFace = nullptr;
    hb_font_t* hbFont = nullptr;
    bool colour = false;
    int selectedStrike = -1;
    std::unordered_map<uint32_t, GlyphRecord> records;
};

} // namespace Platform::Text
