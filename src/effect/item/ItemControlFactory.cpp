// The installed control factory of the setting panes.
#include "effect/item/ItemControlFactory.h"

#include <mutex>

namespace Effect {

namespace {
std::mutex factoryMutex;
ItemControlFactory::Function& factory()
{
    static ItemControlFactory::Function function;
    return function;
}
} // namespace

void ItemControlFactory::set(Function function)
{
    std::lock_guard lock(factoryMutex);
    factory() = std::move(function);
}

std::shared_ptr<ItemControl> ItemControlFactory::create(
    ItemControlKind kind, ItemControlParent& parent, const std::shared_ptr<EffectBase>& effect, EffectItem& item)
{
    Function function;
    {
        std::lock_guard lock(factoryMutex);
        function = factory();
    }
    if (!function)
        return {};
    return function(kind, parent, effect, item);
}

} // namespace Effect
