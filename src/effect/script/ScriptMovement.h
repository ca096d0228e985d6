// Effect::ScriptMovement: a movement whose value a script computes. Its header lines
// ("--speed", "--param", ...) set the movement's options when it is registered.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "effect/movement/MovementBase.h"
#include "effect/script/ScriptMovementEngine.h"

namespace Effect {

class ScriptMovement : public MovementBase {
public:
    // Finds the engine of a key (none: the default engine); throws for an unknown key.
    using EngineFinder = std::function<std::shared_ptr<const ScriptMovementEngine>(const std::string* key)>;

    ScriptMovement(std::wstring scriptName, std::string scriptText, std::wstring scriptFolder);

    // Reads the header lines; a failing one ends the scan (logged) and keeps what was read.
    void makeScriptParams(std::wstring* label, const std::string* defaultKey, const EngineFinder& findEngine);
    // The script's value; a script failure is logged and gives 0.
    double getValue(
        const EffectItemNumber& item, const SectionPosition& position, const RenderContext& context) const override;
    // The engine runs every script movement in a state it keeps, so a script's globals
    // live on from one frame's value to the next.
    bool dependsOnRenderOrder() const override { return true; }

    // A refresh of the script file: the new text; the header stays as first read.
    void setScriptText(std::string text) { scriptText_ = std::move(text); }
    const std::wstring& scriptName() const { return scriptName_; }
    const std::string& scriptText() const { return scriptText_; }
    const std::wstring& scriptFolder() const { return scriptFolder_; }
    const std::wstring& information() const { return information_; }
    // Set by makeScriptParams from an old-format file's key ("lua").
    bool legacy() const { return legacy_; }

private:
    void readHeader(std::wstring* label, const EngineFinder& findEngine);

    std::wstring scriptName_;
    std::string scriptText_;
    std::wstring scriptFolder_;
    std::wstring information_;
    std::shared_ptr<const ScriptMovementEngine> engine_;
    bool legacy_ = false;
};

} // namespace Effect
