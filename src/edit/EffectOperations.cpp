// The installed effect-manager operations.
#include "edit/EffectOperations.h"

#include "foundation/Exception.h"

namespace Edit {

namespace {
// Installed once at start-up on the main thread, before any edit; read only afterwards.
EffectOperations& installedOperations()
{
    static EffectOperations operations;
    return operations;
}
} // namespace

void EffectOperations::install(EffectOperations operations) { installedOperations() = std::move(operations); }

const EffectOperations& EffectOperations::require(const char* place)
{
    const auto& operations = installedOperations();
    if (!operations.setEffectByName || !operations.cloneEffects)
        throw System::Exception(place, "effect manager not installed.");
    return operations;
}

} // namespace Edit
