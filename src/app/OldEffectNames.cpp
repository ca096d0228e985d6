/*
 * Connects the project conversion to the effect registry through a resolver that answers an old
 * name with the effect's name, type and media type.
 */
#include "app/OldEffectNames.h"

#include <exception>
#include <optional>
#include <string>

#include "catalogue/EffectService.h"
#include "edit/ProjectConvert.h"
#include "effect/define/EffectDefine.h"

namespace App {

void OldEffectNames::install(Effect::EffectService& registry)
{
    // The resolver holds a reference to the registry, so remove() must run before the registry is
    // destroyed.
    Edit::ProjectConvert::setEffectResolver([&registry](const std::wstring& name)
                                                -> std::optional<Edit::ProjectConvert::EffectInfo> {
        // A name neither registered nor listed is no effect: the conversion drops its object.
        try {
            Effect::EffectDefine* define = registry.findEffectByOldName(name);
            return Edit::ProjectConvert::EffectInfo { define->getName(), define->getType(), define->getMediaType() };
        } catch (const std::exception&) {
            return std::nullopt;
        }
    });
}

// Replaces the resolver with an empty function.
void OldEffectNames::remove() { Edit::ProjectConvert::setEffectResolver({}); }

} // namespace App
