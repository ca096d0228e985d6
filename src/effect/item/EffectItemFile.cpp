// File path item.
#include "effect/item/EffectItemFile.h"

#include "effect/item/ItemText.h"
#include "foundation/StringHelper.h"

namespace Effect {

using ItemText::expandPath;

// Holds a path and passes each one it is given, whether from the constructor, text or setFilePath,
// through expandPath before storing it. Saved text is therefore the expanded form.
EffectItemFile::EffectItemFile(EffectItemList& items, std::wstring name, const wchar_t* fileFilter, std::wstring path)
    : EffectItem(items, typeFile, std::move(name))
    , fileFilter(fileFilter)
    , path(expandPath(std::move(path)))
{
}

// The path is already expanded in the source. The filter is neither copied here nor compared in
// equals, as it belongs to the item's definition.
void EffectItemFile::copyValue(const EffectItem& other) { path = other.to<EffectItemFile>().path; }

bool EffectItemFile::equals(const EffectItem& other) const { return path == other.to<EffectItemFile>().path; }

std::unique_ptr<EffectItem> EffectItemFile::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemFile(*this));
}

std::string EffectItemFile::toString() const { return System::toNarrow(path); }

void EffectItemFile::fromString(std::string_view text) { path = expandPath(System::toWide(text)); }

std::optional<ItemControlKind> EffectItemFile::controlKind() const { return ItemControlKind::File; }

// Points into the path member, so it must not be kept across a change of path.
const wchar_t* EffectItemFile::getFilePath() const { return path.c_str(); }

void EffectItemFile::setFilePath(const std::wstring& value) { path = expandPath(value); }

} // namespace Effect
