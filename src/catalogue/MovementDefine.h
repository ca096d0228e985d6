// The catalogue's record of one movement: its menu settings ("Movement.<name>") and the
// movement instance that every numeric item using it shares.
#pragma once

#include <memory>
#include <string>

#include "effect/movement/MovementBase.h"
#include "foundation/MenuDefineBase.h"

namespace Effect {

class MovementDefine : public Menu::MenuDefineBase {
public:
    // Empty label and visible by default; the user's saved settings win.
    MovementDefine(std::shared_ptr<MovementBase> movement, int order);

    std::wstring getName() const override;
    // The name translated through the effect names of the active language file.
    std::wstring getDisplayName() const override;

    const std::shared_ptr<MovementBase> movement;
};

} // namespace Effect
