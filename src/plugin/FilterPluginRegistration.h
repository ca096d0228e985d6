// Plugin::FilterPluginRegistration: one effect in the catalogue for every loaded filter
// plug-in, after the built-in and script effects.
#pragma once

#include <functional>
#include <string>

namespace Effect {
class EffectService;
}

namespace Plugin {

class FilterPluginService;

class FilterPluginRegistration {
public:
    // hasSavedSection: whether the settings store already holds a define's section (then
    // its label is the user's and stays). A plug-in whose name is taken is reported by
    // the catalogue and left out.
    static void registerFilterPlugins(Effect::EffectService& effects, const FilterPluginService& plugins,
        const std::function<bool(const std::string& section)>& hasSavedSection);
};

} // namespace Plugin
