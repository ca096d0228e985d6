// Filter plug-ins into effect defines.
#include "plugin/FilterPluginRegistration.h"

#include "catalogue/EffectService.h"
#include "foundation/Exception.h"
#include "plugin/FilterPluginEffect.h"
#include "plugin/FilterPluginService.h"

namespace Plugin {

// Registers an effect for each loaded plug-in and gives its define a default label. The define is
// looked up by the prototype's display name, so registration must come first. The label is set
// last and skipped when a saved section exists; an empty hasSavedSection counts as none saved.
void FilterPluginRegistration::registerFilterPlugins(Effect::EffectService& effects, const FilterPluginService& plugins,
    const std::function<bool(const std::string& section)>& hasSavedSection)
{
    const std::vector<std::shared_ptr<FilterPlugin>> list = plugins.plugins();
    for (const std::shared_ptr<FilterPlugin>& plugin : list) {
        auto prototype = effects.registerEffect<FilterPluginEffect>(plugin);
        if (!prototype)
            continue;
        Effect::EffectDefine* define = effects.findEffect(prototype->getDisplayName());
        if (!define)
            throw System::Exception("Effect::EffectService::registerFilterPlugin", "not found script effect.");
        if (hasSavedSection && hasSavedSection(define->sectionName))
            continue;
        // The plug-in's own label wins; without one, the effect type picks between two defaults.
        if (plugin->hasLabel())
            define->label = plugin->label();
        else
            define->label = plugin->effectType() == FilterPlugin::typeInput ? L"カスタムオブジェクト" : L"加工";
    }
}

} // namespace Plugin
