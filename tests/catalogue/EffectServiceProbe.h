// What the shipped-English test reads of the registry: every registered effect and
// movement, those no menu lists included, by ascending order.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/EffectService.h"

namespace Effect {

struct EffectServiceProbe {
    static std::vector<EffectDefine*> getEffectDefines(EffectService& service) { return byOrder(service.effects_); }
    static std::vector<MovementDefine*> getMovementDefines(EffectService& service)
    {
        return byOrder(service.movements_);
    }

private:
    template <class Define> static std::vector<Define*> byOrder(std::unordered_map<std::wstring, Define>& map)
    {
        std::vector<Define*> defines;
        for (auto& [name, define] : map)
            defines.push_back(&define);
        std::stable_sort(
            defines.begin(), defines.end(), [](Define* a, Define* b) { return a->order.get() < b->order.get(); });
        return defines;
    }
};

} // namespace Effect
