// Feeds arbitrary bytes as a time-control preset file. Every preset it yields is what
// the pane's preset menu puts into a number item's curve: the pane must be able to bring
// its points into the unit square, and the renderer's time mapping must answer for every
// time without crashing or hanging.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementBase.h"
#include "effect/movement/MovementList.h"
#include "effect/preset/MovementParamsDefine.h"
#include "effect/preset/MovementParamsManager.h"
#include "foundation/StringHelper.h"
#include "ui/settings/TimeCurve.h"

namespace {

const Effect::MovementBase* timedMovement()
{
    for (const auto& movement : Effect::MovementList::builtins())
        if (movement->timeControl)
            return movement.get();
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Effect::MovementBase* timed = timedMovement();
    const std::string text(reinterpret_cast<const char*>(data), size);
    int order = 0;
    for (const auto& [key, value] : Effect::MovementParamsManager::parseKeyValues(text)) {
        std::optional<Effect::MovementParamsDefine> preset;
        try {
            preset.emplace(System::toWide(key), value, order++);
        } catch (const std::exception&) {
            continue; // a value that is not a list of numbers is refused
        }
        auto anchors = Component::TimeCurve::decode(preset->values);
        // The end points first: the points between are kept inside their neighbours' times.
        const int count = static_cast<int>(anchors.size());
        Component::TimeCurve::constrain(anchors, 0);
        Component::TimeCurve::constrain(anchors, count - 1);
        for (int i = 1; i < count - 1; ++i)
            Component::TimeCurve::constrain(anchors, i);
        for (const auto& anchor : anchors)
            if (!(anchor.x >= 0 && anchor.x <= 1 && anchor.y >= 0 && anchor.y <= 1))
                std::abort();

        Effect::EffectItemList items;
        Effect::EffectItemNumber item(items, L"value", 0, 0, 100, 1);
        item.movement = timed;
        item.timeCurve = preset->values;
        volatile double sink = 0;
        for (double time : { 0.0, 0.1, 0.5, 0.9, 1.0 })
            sink = sink + item.timeRemap(time);
    }
    return 0;
}
