// Group label item: no value, its hidden flag is the folded state.
#include "effect/item/EffectItemGroupLabel.h"

namespace Effect {

EffectItemGroupLabel::EffectItemGroupLabel(EffectItemList& items, std::wstring name, bool folded)
    : EffectItem(items, typeGroupLabel, std::move(name))
{
    noSave = 1;
    hidden = folded ? 1 : 0;
}

void EffectItemGroupLabel::copyValue(const EffectItem&) { }

bool EffectItemGroupLabel::equals(const EffectItem&) const { return true; }

std::unique_ptr<EffectItem> EffectItemGroupLabel::clone() const
{
    return std::unique_ptr<EffectItem>(new EffectItemGroupLabel(*this));
}

std::string EffectItemGroupLabel::toString() const { return {}; }

void EffectItemGroupLabel::fromString(std::string_view) { }

} // namespace Effect
