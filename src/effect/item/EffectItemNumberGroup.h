// A group of numeric items of one effect that move together (X, Y, Z of a position).
#pragma once

#include <functional>
#include <vector>

#include "effect/item/EffectItem.h"

namespace Effect {

class EffectItemNumber;

class EffectItemNumberGroup : public EffectItem {
public:
    // Makes itself the group of every member.
    EffectItemNumberGroup(
        EffectItemList& items, std::wstring name, std::vector<EffectItemNumber*> members, bool active = false);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    std::string toString() const override;
    void fromString(std::string_view text) override;

    // "[X,Y,Z]": the members' names, each passed through translate when it is given.
    std::wstring getMemberLabel(const std::function<std::wstring(const std::wstring&)>& translate = {}) const;

    std::vector<EffectItemNumber*> members; // not owned: items of the same effect
    uint8_t active;

protected:
    EffectItemNumberGroup(const EffectItemNumberGroup&) = default;
};

} // namespace Effect
