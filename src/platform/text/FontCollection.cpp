// Families from fontconfig, grouped by their first family name.
#include "platform/text/FontCollection.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <map>
#include <mutex>
#include <stdexcept>

namespace Platform::Text {
namespace {

// Asks fontconfig for the installed fonts, turns the usable ones into face records and gathers
// these into families keyed by each face's first family name. systemFamilies does this once and
// then returns the same list, so fonts installed later do not appear in it. Strings are copied out
// of fontconfig's memory, because the font set is destroyed before the list is returned. findName
// works on the name pairs gathered here.
std::string text(const FcChar8* value) { return value ? reinterpret_cast<const char*>(value) : std::string(); }

std::vector<std::pair<std::string, std::string>> namesOf(FcPattern* pattern)
{
    std::vector<std::pair<std::string, std::string>> names;
    FcChar8* name = nullptr;
    // Names and their languages are parallel lists, read with the same index; a name without a
    // language counts as English.
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        FcChar8* language = nullptr;
        std::string lang = FcPatternGetString(pattern, FC_FAMILYLANG, i, &language) == FcResultMatch
            ? text(language)
            : std::string("en");
        names.emplace_back(lang, text(name));
    }
    return names;
}

std::vector<FamilyRecord> readFamilies()
{
    if (!FcInit())
        throw std::runtime_error("FcInit failed");
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(
        FC_FAMILY, FC_FAMILYLANG, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_OUTLINE, FC_COLOR, nullptr);
    // The empty pattern matches every font, and the object set lists the properties to bring back.
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::map<std::string, FamilyRecord> families;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcBool outline = FcFalse;
        FcBool colour = FcFalse;
        // Bitmap-only fonts have no outlines to draw text with, unless their bitmaps are
        // the colour pictures of emoji faces.
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline
            && !(FcPatternGetBool(font, FC_COLOR, 0, &colour) == FcResultMatch && colour))
            continue;
        FaceRecord face;
        FcChar8* file = nullptr;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        face.file = text(file);
        FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
        // The default stays when the property is missing or is not a single number; slant and
        // width work the same way.
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        face.weight = std::clamp(FcWeightToOpenType(weight), 1, 999);
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        face.italic = slant != FC_SLANT_ROMAN;
        int width = FC_WIDTH_NORMAL;
        FcPatternGetInteger(font, FC_WIDTH, 0, &width);
        const int widths[] = { 50, 63, 75, 87, 100, 113, 125, 150, 200 };
        // Finds the first class at least as wide as the font: 100 stops at 5, 110 at 6, and
        // anything above 200 at 9.
        face.stretch = 1;
        while (face.stretch < 9 && width > widths[face.stretch - 1])
            ++face.stretch;
        face.names = namesOf(font);
        if (face.names.empty())
            continue;
        // The entry is created only after all the skips above, so no family is left without faces.
        FamilyRecord& family = families[face.names.front().second];
        for (const auto& entry : face.names)
            if (std::find(family.names.begin(), family.names.end(), entry) == family.names.end())
                family.names.push_back(entry);
        family.faces.push_back(std::move(face));
    }
    if (set)
        FcFontSetDestroy(set);
    std::vector<FamilyRecord> result;
    for (auto& [key, family] : families) {
        // File and index settle ties, so the order does not depend on how fontconfig lists the
        // fonts. Upright sorts before italic.
        std::sort(family.faces.begin(), family.faces.end(), [](const FaceRecord& a, const FaceRecord& b) {
            return std::tie(a.weight, a.italic, a.stretch, a.file, a.index)
                < std::tie(b.weight, b.italic, b.stretch, b.file, b.index);
        });
        result.push_back(std::move(family));
    }
    return result;
}

} // namespace

const std::vector<FamilyRecord>& FontCollection::systemFamilies()
{
    static const std::vector<FamilyRecord> families = readFamilies();
    return families;
}

std::string FontCollection::findName(
    const std::vector<std::pair<std::string, std::string>>& names, const std::string& language, bool last)
{
    // Keeps the part before the first separator: "ja-JP" gives "ja", and a plain "ja" stays whole.
    const std::string primary = language.substr(0, language.find_first_of("-_"));
    std::string found;
    for (const auto& [lang, name] : names) {
        const std::string namePrimary = lang.substr(0, lang.find_first_of("-_"));
        // List order decides, with no preference for an exact match. With last set, later matches
        // replace earlier ones.
        if (lang == language || namePrimary == primary) {
            found = name;
            if (!last)
                break;
        }
    }
    return found;
}

} // namespace Platform::Text
