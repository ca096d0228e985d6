// How an old (lmo) scene's effects are found: by the names they had then, which the
// registry maps through effect.conf's "OldScript" table to the effects of today.
#pragma once

namespace Effect {
class EffectService;
}

namespace App {

class OldEffectNames {
public:
    // Gives the lmo conversion the registry's lookup by old name, for as long as the
    // registry lives.
    static void install(Effect::EffectService& registry);
    // Takes it back before the registry goes.
    static void remove();
};

} // namespace App
