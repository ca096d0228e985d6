// Font registration from the font configuration, face matching and sorting.
#include "media/FontManager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "platform/text/Collation.h"

namespace Media {

using Platform::Text::FaceRecord;
using Platform::Text::FamilyRecord;
using Platform::Text::FontCollection;

// Builds a table of upright faces keyed by display name once, at construction, and answers every
// later request from it. Registration walks the system's families and stores pointers to their
// records, so those records must outlive the manager. A lookup by name starts from the registered
// face and searches its family for a bold or italic relative, while an unknown name falls back to
// the default family. The list methods return pointers into the table, which stay valid as long as
// the manager does, since nothing is added or removed after construction.
FontManager::FontManager(std::string userLocale, std::wstring family)
    : defaultFamily(std::move(family))
{
    registerFont(userLocale);
}

std::string FontManager::environmentLocale()
{
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset. The first one with a value decides alone: LC_ALL=C
        // gives an empty locale even when LANG names a language.
        if (!value || !*value)
            continue;
        std::string locale = value;
        // Cutting the encoding and modifier first lets "C.UTF-8" be caught by the test for "C"
        // below.
        locale = locale.substr(0, locale.find_first_of(".@"));
        if (locale == "C" || locale == "POSIX")
            return {};
        std::replace(locale.begin(), locale.end(), '_', '-');
        return locale;
    }
    return {};
}

void FontManager::registerFont(const std::string& userLocale)
{
    for (const FamilyRecord& family : FontCollection::systemFamilies()) {
        bool localized = false;
        std::string familyName;
        if (!userLocale.empty()) {
            familyName = FontCollection::findName(family.names, userLocale);
            localized = !familyName.empty();
        }
        if (familyName.empty())
            familyName = FontCollection::findName(family.names, "en-us");
        // A family with neither the user's language nor English still gets in under its first
        // name.
        if (familyName.empty() && !family.names.empty())
            familyName = family.names.front().second;
        if (familyName.empty()) {
            System::Log::warn("Media::FontManager::registerFont", "register font failed family=%s", "");
            continue;
        }
        for (const FaceRecord& face : family.faces) {
            // Italic faces get no entry of their own; matchFace reaches them through the family.
            if (face.italic)
                continue;
            // A face's most specific name: weights beyond regular and bold are
            // families of their own ("… Light").
            std::string name;
            if (localized)
                name = FontCollection::findName(face.names, userLocale, true);
            if (name.empty())
                name = FontCollection::findName(face.names, "en-us", true);
            if (name.empty())
                name = familyName;
            // The number is taken before the duplicate test, so a dropped duplicate leaves a gap:
            // names A, A, B get A = 0 and B = 2. The order still rises.
            const int32_t order = counter++;
            const std::wstring wideName = System::toWide(name);
            if (table.contains(wideName))
                continue;
            table.emplace(std::piecewise_construct, std::forward_as_tuple(wideName),
                std::forward_as_tuple(wideName, &family, &face, order, localized ? 0 : 1));
            System::Log::info(
                "Media::FontManager::registerFont", "register font [%s]%c", name.c_str(), localized ? '*' : ' ');
        }
    }
}

FontChoice FontManager::matchFace(const FamilyRecord& family, int weight, int stretch, bool italic)
{
    // The closest face: same style first, then the nearest stretch, then the nearest
    // weight (heavier preferred for bold requests, as weight matching does).
    const FaceRecord* best = nullptr;
    long bestScore = std::numeric_limits<long>::max();
    for (const FaceRecord& face : family.faces) {
        // Lowest score wins. With weights up to 999 the weight term stays below 2000, so it never
        // outweighs one step of stretch. Asking for 500 among 400 and 600 scores 201 against 200,
        // so the heavier wins. A full tie keeps the earlier face.
        const long score = (face.italic == italic ? 0 : 1000000L) + std::abs(face.stretch - stretch) * 10000L
            + std::abs(face.weight - weight) * 2L + (face.weight < weight ? 1 : 0);
        if (score < bestScore) {
            bestScore = score;
            best = &face;
        }
    }
    FontChoice choice { best, false, false };
    if (best) {
        // Asking for 600 with only a 400 face simulates bold (200 apart); with a 500 face it does
        // not (100 apart). A family without faces leaves the face null.
        choice.simulateBold = weight >= 600 && best->weight < 600 && weight - best->weight >= 150;
        choice.simulateItalic = italic && !best->italic;
    }
    return choice;
}

FontChoice FontManager::getFont(const std::wstring& name, bool bold, bool italic) const
{
    if (const auto found = table.find(name); found != table.end()) {
        const FontDefine& define = found->second;
        // A plain request returns the registered face itself, as scoring could pick a sibling of
        // equal weight and stretch.
        if (!bold && !italic)
            return { define.face, false, false };
        // Bold is relative to the face's own weight: 300 asks for 500, and 900 is held at 999.
        const int weight = std::clamp(define.face->weight + (bold ? 200 : 0), 1, 999);
        return matchFace(*define.family, weight, define.face->stretch, italic || define.face->italic);
    }
    const std::vector<FamilyRecord>& families = FontCollection::systemFamilies();
    if (families.empty())
        throw System::Exception("Media::FontManager::getFont", "no font is installed.");
    const FamilyRecord* family = &families.front();
    const std::string wanted = System::toNarrow(defaultFamily);
    for (const FamilyRecord& candidate : families) {
        // The default family may be given by its name in any language the family carries.
        const bool named = std::any_of(
            candidate.names.begin(), candidate.names.end(), [&](const auto& entry) { return entry.second == wanted; });
        if (named) {
            family = &candidate;
            break;
        }
    }
    return matchFace(*family, bold ? 600 : 400, 5, italic);
}

const FontDefine* FontManager::find(const std::wstring& name) const
{
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

std::vector<const FontDefine*> FontManager::getFontListByName() const
{
    std::vector<const FontDefine*> list;
    for (const auto& [name, define] : table)
        list.push_back(&define);
    std::sort(list.begin(), list.end(), [](const FontDefine* a, const FontDefine* b) {
        const int order = Platform::Text::Collation::compareNames(a->name, b->name);
        // Names equal to the collator still come in one fixed order.
        return order != 0 ? order < 0 : a->name < b->name;
    });
    return list;
}

std::vector<const FontDefine*> FontManager::getSortedFontList() const
{
    std::vector<const FontDefine*> list;
    for (const auto& [name, define] : table)
        list.push_back(&define);
    // Entries with equal order values come out in no fixed sequence.
    std::sort(list.begin(), list.end(), [](const FontDefine* a, const FontDefine* b) { return a->order < b->order; });
    return list;
}

} // namespace Media
