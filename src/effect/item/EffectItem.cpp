// Defaults of the parameter item operations.
#include "effect/item/EffectItem.h"

#include "foundation/Exception.h"

namespace Effect {

// Supplies the fallback behaviour of parameter items: a new item enters itself in its effect's
// list, and the other text formats end in fromString() unless a class overrides them. Construction
// order is therefore list order.
EffectItem::EffectItem(EffectItemList& items, uint8_t type, std::wstring name)
    : type(type)
    , name(std::move(name))
{
    items.push_back(this);
}

void EffectItem::fromNumberString(std::string_view text) { fromString(text); }

void EffectItem::fromLmoString(std::string_view value, const std::wstring&, const wchar_t*, bool) { fromString(value); }

std::shared_ptr<ItemControl> EffectItem::createControl(
    ItemControlParent& parent, const std::shared_ptr<EffectBase>& effect)
{
    const std::optional<ItemControlKind> kind = controlKind();
    // An item class that names no control kind gets no control, so callers must expect null.
    if (!kind)
        return {};
    return ItemControlFactory::create(*kind, parent, effect, *this);
}

std::optional<ItemControlKind> EffectItem::controlKind() const { return std::nullopt; }

const wchar_t* EffectItem::getFilePath() const { return nullptr; }

void EffectItem::setFilePath(const std::wstring&)
{
    throw System::Exception("Effect::EffectItem::setFilePath", "not implement.");
}

bool EffectItem::acceptsFilePath() const
{
    // Decided by the type code, not by whether setFilePath() is overridden; for other types the
    // base version throws.
    return type == typeFile || type == typeFigureSelect || type == typeMaskSelect || type == typeMediaFile;
}

void EffectItem::throwInvalidType() { throw System::Exception("Effect::EffectItem::to", "invalid effect item type."); }

} // namespace Effect
