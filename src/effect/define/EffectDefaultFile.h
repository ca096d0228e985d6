// The default-settings file of an effect: "%Default%/<effect name>.effect", holding the
// effect's section and, for an input, the section of the output effect saved with it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Effect {

class EffectBase;

class EffectDefaultFile {
public:
    // The expanded path of the effect's file. Effect names come from scripts too, so a
    // name that could reach outside the folder (a path separator, "..", nothing at all)
    // is refused with "invalid effect name.".
    static std::wstring path(const wchar_t* effectName);
    static bool isSafeName(std::wstring_view effectName);

    // Writes section "Effect.0" with the effect and, when an input is saved with an output
    // effect, section "Effect.1" with that output. The old file stays if writing fails.
    static void save(const std::wstring& path, const EffectBase& effect, const EffectBase* output);

    // The catalogue's maker of effects by name.
    using EffectMaker = std::function<std::shared_ptr<EffectBase>(const std::wstring& name)>;

    // Reads section "Effect.0" into the prototype when the file exists. For an input whose
    // file holds a non-empty section "Effect.1", makes the effect it names and, when that is
    // an output, reads the section into it and returns it; otherwise returns none.
    static std::shared_ptr<EffectBase> load(
        const std::wstring& path, EffectBase& prototype, const EffectMaker& makeEffect);
};

} // namespace Effect
