// Movement records of the catalogue.
#include "catalogue/MovementDefine.h"

#include <utility>

#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"

namespace Effect {

// The base is initialised before the member, so the name is read from the parameter before it is
// moved from.
MovementDefine::MovementDefine(std::shared_ptr<MovementBase> movement, int order)
    : MenuDefineBase("Movement", movement->name, order, L"", true)
    , movement(std::move(movement))
{
}

std::wstring MovementDefine::getName() const { return movement->name; }

std::wstring MovementDefine::getDisplayName() const
{
    // Without a translation service, or while it is inactive, the untranslated name is shown.
    auto* translate = System::Singleton<Translate::TranslateService>::findInstance();
    if (!translate || !Translate::TranslateService::isActive())
        return movement->name;
    return translate->find(Translate::TranslateService::Effect, movement->name);
}

} // namespace Effect
