// Plugin::ScriptEffectLookup: how obj.effect makes the filter a script names. The effect
// catalogue's registry is made by the program entry, which installs its lookup here.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Effect {
class EffectBase;
}

namespace Plugin {

class ScriptEffectLookup {
public:
    // A new instance of the named effect, or empty when there is none.
    using Create = std::function<std::shared_ptr<Effect::EffectBase>(const std::wstring& name)>;

    static void install(Create create);
    static std::shared_ptr<Effect::EffectBase> create(const std::wstring& name);
};

} // namespace Plugin
