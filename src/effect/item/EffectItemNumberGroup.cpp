// Movement group of numeric items.
#include "effect/item/EffectItemNumberGroup.h"

#include "effect/item/EffectItemNumber.h"
#include "effect/item/ItemText.h"

namespace Effect {

// Ties several numeric items together and holds one flag that says whether the group is active.
// Construction writes the group pointer into each member, and through it an item reaches its
// partners; copying a value, comparing and text conversion then deal with the flag alone and
// ignore the member list.
EffectItemNumberGroup::EffectItemNumberGroup(
    EffectItemList& items, std::wstring name, std::vector<EffectItemNumber*> members, bool active)
    : EffectItem(items, typeNumberGroup, std::move(name))
    , members(std::move(members))
    , active(active ? 1 : 0)
{
    // The members find their partners through the group they belong to.
    for (EffectItemNumber* member : this->members)
        member->group = this;
}

void EffectItemNumberGroup::copyValue(const EffectItem& other) { active = other.to<EffectItemNumberGroup>().active; }

bool EffectItemNumberGroup::equals(const EffectItem& other) const
{
    return active == other.to<EffectItemNumberGroup>().active;
}

std::unique_ptr<EffectItem> EffectItemNumberGroup::clone() const
{
    // The copy holds the same member pointers, and the members' own group pointers are not
    // redirected to it, because only the public constructor writes them.
    return std::unique_ptr<EffectItem>(new EffectItemNumberGroup(*this));
}

std::string EffectItemNumberGroup::toString() const { return active ? "1" : "0"; }

// A nonzero number counts as active, so "2" is read as on and written back as "1".
void EffectItemNumberGroup::fromString(std::string_view text) { active = ItemText::parseDecimal(text) != 0 ? 1 : 0; }

std::wstring EffectItemNumberGroup::getMemberLabel(
    const std::function<std::wstring(const std::wstring&)>& translate) const
{
    std::wstring label = L"[";
    for (size_t i = 0; i < members.size(); ++i) {
        if (i)
            label += L",";
        label += translate ? translate(members[i]->name) : members[i]->name;
    }
    return label + L"]";
}

} // namespace Effect
