// Check box item of script dialogs.
#include "effect/item/EffectItemCheckInteger.h"

namespace Effect {

// A check item under its own type code, with inherited value handling and control.
EffectItemCheckInteger::EffectItemCheckInteger(EffectItemList& items, std::wstring name, bool value)
    : EffectItemCheck(items, typeCheckInteger, std::move(name), value, true)
{
}

std::unique_ptr<EffectItem> EffectItemCheckInteger::clone() const
{
    // Without this override the inherited clone would build a plain EffectItemCheck.
    return std::unique_ptr<EffectItem>(new EffectItemCheckInteger(*this));
}

} // namespace Effect
