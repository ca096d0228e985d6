// The installed control factory of the setting panes.
#include "effect/item/ItemControlFactory.h"

#include "foundation/InstalledHook.h"

namespace Effect {

namespace {
// Keeps one factory function for the whole process: set installs it in the hook, and create calls
// it for each control an item asks for. The hook is a function-local static, so it exists from its
// first use.
System::InstalledHook<ItemControlFactory::Function>& factory()
{
    static System::InstalledHook<ItemControlFactory::Function> hook;
    return hook;
}
} // namespace

void ItemControlFactory::set(Function function) { factory().install(std::move(function)); }

std::shared_ptr<ItemControl> ItemControlFactory::create(
    ItemControlKind kind, ItemControlParent& parent, const std::shared_ptr<EffectBase>& effect, EffectItem& item)
{
    // Taken once into a local, so the test and the call below use the same function even if
    // another is installed meanwhile.
    const Function function = factory().current();
    if (!function)
        return {};
    return function(kind, parent, effect, item);
}

} // namespace Effect
