// Feeds arbitrary bytes as a time-control preset file. Every preset it yields is what
// the pane's preset menu puts into a number item's curve: the pane's reading and bounding
// of its points and the renderer's time mapping must answer for every time without
// crashing or hanging.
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
        // The pane reads the list into points and keeps each one it touches in bounds.
        auto anchors = Component::TimeCurve::decode(preset->values);
        for (int i = 0; i < static_cast<int>(anchors.size()); ++i)
            Component::TimeCurve::constrain(anchors, i);
        (void)Component::TimeCurve::encode(anchors);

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
