// Platform::Text::FaceFile: the opened faces kept process-wide, most recently used first.
#include "platform/text/FaceFile.h"

#include FT_OUTLINE_H
#include <algorithm>
#include <hb-ft.h>
#include <list>
#include <stdexcept>
#include <utility>

namespace Platform::Text {
namespace {

// Faces kept after their last FontFace went: a text uses a few families, and a kept
// CJK face holds about 2 MB (its glyph figures add about 80 bytes a glyph used).
constexpr size_t keptFaces = 8;

struct KeptFace {
    std::string file;
    int index;
    std::shared_ptr<FaceFile> face;
};

} // namespace

std::shared_ptr<FaceFile> FaceFile::open(const std::string& file, int index)
{
    static std::mutex keptLock;
    static std::list<KeptFace> kept;
    {
        std::lock_guard guard(keptLock);
        const auto found = std::find_if(
            kept.begin(), kept.end(), [&](const KeptFace& k) { return k.index == index && k.file == file; });
        if (found != kept.end()) {
            kept.splice(kept.begin(), kept, found);
            return found->face;
        }
    }
    // Opened outside the lock: another thread's faces need not wait for a file parse.
    std::shared_ptr<FaceFile> opened(new FaceFile(file, index));
    std::lock_guard guard(keptLock);
    const auto found
        = std::find_if(kept.begin(), kept.end(), [&](const KeptFace& k) { return k.index == index && k.file == file; });
    if (found != kept.end()) {
        kept.splice(kept.begin(), kept, found);
        return found->face; // another thread opened it meanwhile; keep one copy
    }
    kept.push_front({ file, index, opened });
    if (kept.size() > keptFaces)
        kept.pop_back();
    return opened;
}

FaceFile::FaceFile(const std::string& file, int index)
{
    if (FT_Init_FreeType(&library))
        throw std::runtime_error("the font library cannot start");
    if (FT_New_Face(library, file.c_str(), index, &ftFace)) {
        FT_Done_FreeType(library);
        throw std::runtime_error("the font file cannot be opened: " + file);
    }
    colour = !FT_IS_SCALABLE(ftFace) && FT_HAS_COLOR(ftFace) && ftFace->num_fixed_sizes > 0;
    if (!colour && (!FT_IS_SCALABLE(ftFace) || ftFace->units_per_EM == 0)) {
        FT_Done_Face(ftFace);
        FT_Done_FreeType(library);
        throw std::runtime_error("the font has no outlines: " + file);
    }
    hbFont = hb_ft_font_create_referenced(ftFace);
    if (!colour)
        hb_ft_font_set_load_flags(hbFont, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
}

FaceFile::~FaceFile()
{
    if (hbFont)
        hb_font_destroy(hbFont);
    if (ftFace)
        FT_Done_Face(ftFace);
    if (library)
        FT_Done_FreeType(library);
}

bool FaceFile::selectStrike(int strike)
{
    if (strike == selectedStrike)
        return true;
    if (FT_Select_Size(ftFace, strike))
        return false;
    selectedStrike = strike;
    return true;
}

const FaceFile::GlyphRecord& FaceFile::glyphRecord(uint32_t glyph)
{
    const auto [slot, added] = records.try_emplace(glyph);
    GlyphRecord& record = slot->second;
    if (!added)
        return record;
    if (FT_Load_Glyph(
            ftFace, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_VERTICAL_LAYOUT))
        return record;
    record.loaded = true;
    const FT_GlyphSlot loaded = ftFace->glyph;
    FT_Outline_Get_CBox(&loaded->outline, &record.box);
    record.empty = loaded->outline.n_points == 0;
    record.linearHorizontalAdvance = loaded->linearHoriAdvance;
    record.verticalLoadHorizontalAdvance = loaded->metrics.horiAdvance;
    record.verticalAdvance = loaded->metrics.vertAdvance;
    record.topBearing = loaded->metrics.vertBearingY;
    // Loaded again horizontally for the horizontal advance.
    FT_Load_Glyph(ftFace, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    record.horizontalAdvance = loaded->metrics.horiAdvance;
    return record;
}

} // namespace Platform::Text
