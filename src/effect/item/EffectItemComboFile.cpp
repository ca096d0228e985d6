// Figure-or-file choice shared by the figure select items.
#include "effect/item/EffectItemComboFile.h"

#include "effect/item/ItemText.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Effect {

// Holds one of three choices, told apart by figureIndex: a listed figure by its number, a file as
// -1 with its path, or a figure the list lacks as unlistedFigure with its name. The readers and
// setFilePath switch between these and clear the text of the choice they leave. toString writes
// whichever is current, so that fromString can restore it.
EffectItemComboFile::EffectItemComboFile(EffectItemList& items, uint8_t type, std::wstring name,
    const EffectItemSelect::SharedList* list, const std::wstring* figureName)
    : EffectItem(items, type, std::move(name))
    , list(list)
    , figureIndex(figureName ? list->findValue(*figureName) : 1)
{
}

void EffectItemComboFile::copyValue(const EffectItem& other)
{
    const auto& source = other.to<EffectItemComboFile>();
    figureIndex = source.figureIndex;
    path = source.path;
    unlistedName = source.unlistedName;
}

bool EffectItemComboFile::equals(const EffectItem& other) const
{
    const auto& source = other.to<EffectItemComboFile>();
    // All missing figures share one index, so only their names tell them apart. For a drawable
    // choice the name has no meaning and is skipped.
    return figureIndex == source.figureIndex && path == source.path
        && (isDrawable() || unlistedName == source.unlistedName);
}

bool EffectItemComboFile::isDrawable() const { return figureIndex < 0 || list->choices.count(figureIndex) != 0; }

std::string EffectItemComboFile::toString() const
{
    // The file is tested first because -1 stands for the path, not for a list entry.
    if (figureIndex < 0)
        return System::toNarrow(path);
    auto found = list->choices.find(figureIndex);
    if (found != list->choices.end())
        return System::toNarrow(found->second);
    if (!unlistedName.empty())
        return System::toNarrow(unlistedName);
    // Failing here would fail the whole save over one figure; the empty text reads back
    // as the item's default.
    System::Log::warn("Effect::EffectItemComboFile::toString", "figure %d of [%s] is not in its list, written empty.",
        static_cast<int>(figureIndex), System::toNarrow(name).c_str());
    return {};
}

void EffectItemComboFile::selectFigure(int32_t index)
{
    // A number the list lacks is not stored as given; the list's smallestValue supplies the
    // replacement.
    figureIndex = list->choices.count(index) ? index : list->smallestValue(figureIndex);
    path.clear();
    unlistedName.clear();
}

void EffectItemComboFile::fromString(std::string_view text)
{
    std::wstring wide = System::toWide(text);
    // The list is searched before the "." test, so a listed figure whose name contains a dot is
    // still chosen as a figure. Empty text matches no later branch and, unless listed, changes
    // nothing.
    auto found = list->index.find(wide);
    if (found != list->index.end()) {
        selectFigure(found->second);
    } else if (wide.find(L'.') != std::wstring::npos) {
        path = ItemText::expandPath(std::move(wide));
        figureIndex = -1;
        unlistedName.clear();
    } else if (!wide.empty()) {
        // Falling back to another figure would save that figure over the user's choice.
        System::Log::warn("Effect::EffectItemComboFile::fromString", "figure [%s] of [%s] is not in the figure list.",
            System::toNarrow(wide).c_str(), System::toNarrow(name).c_str());
        figureIndex = unlistedFigure;
        path.clear();
        unlistedName = std::move(wide);
    }
}

void EffectItemComboFile::fromLmoString(
    std::string_view value, const std::wstring& oldName, const wchar_t* effectName, bool isNumber)
{
    int32_t number = 0;
    // "12" is tried as figure number 12, while "100" is too long and is looked up as a name or
    // path.
    if (value.size() <= 2 && ItemText::tryParseDecimal(value, number)) {
        selectFigure(number);
        return;
    }
    fromString(value);
}

const wchar_t* EffectItemComboFile::getFilePath() const { return path.c_str(); }

void EffectItemComboFile::setFilePath(const std::wstring& value)
{
    if (value.empty())
        return;
    path = ItemText::expandPath(value);
    figureIndex = -1;
    unlistedName.clear();
}

} // namespace Effect
