// Effect::ScriptRegistration: registers the effects and movements that script files
// define: the installation's built-in script files, then the script folder and each
// folder directly below it, whose name becomes the menu label of its scripts.
#pragma once

#include <functional>
#include <string>

#include "effect/script/ScriptEffect.h"
#include "effect/script/ScriptMovement.h"

namespace Effect {

class EffectService;

class ScriptRegistration {
public:
    struct Options {
        ScriptEffect::EngineFinder effectEngines;
        ScriptMovement::EngineFinder movementEngines;
        // Whether a script file ("name" or "folder/name") may be used.
        std::function<bool(const std::wstring& name)> trusted;
        // Whether the settings store already holds a define's section (then its label is the user's).
        std::function<bool(const std::string& section)> hasSavedSection;
        std::wstring installFolder = L"%AppInstall%";
        std::wstring scriptFolder = L"%Script%";
        // A refresh after start-up: only the bodies of registered scripts are replaced.
        bool refresh = false;
    };

    static void registerScripts(EffectService& service, const Options& options);
    // One folder of the script tree; folder empty: its root.
    static void registerScriptFolder(EffectService& service, const Options& options, const std::wstring& folder);
    // The effect's class follows the file's extension: obj custom objects, anm filters, cam
    // camera effects, scn scene changes (each with or without the trailing 2).
    static void registerScriptEffect(EffectService& service, const Options& options, const std::wstring& path,
        const std::wstring& folder, bool builtIn, bool oldFormat);
    static void registerScriptMovement(EffectService& service, const Options& options, const std::wstring& path,
        const std::wstring& folder, bool builtIn, bool oldFormat);
};

} // namespace Effect
