// A placement filter run once on a context, as one filter of an object's chain: its
// numbers set as given, its change left in the context's draw record.
#pragma once

#include <initializer_list>
#include <utility>

#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemNumber.h"

namespace BuiltinTest {

template <class Filter>
using NumberValues = std::initializer_list<std::pair<Effect::EffectItemNumber Filter::*, double>>;

template <class Filter> void runPlacement(Effect::VideoContext& context, NumberValues<Filter> values)
{
    Filter filter;
    for (const auto& [item, value] : values)
        (filter.*item).setValue(value, 0);
    filter.filterVideo(context, nullptr);
}

} // namespace BuiltinTest
