// The refresh an item change asks for when it changes what the setting pane shows (which
// items, their texts and colours): the open edit's pane flags, set by the effects whose
// notifying items reshape their own controls.
#pragma once

namespace Effect {

struct EffectEvent;

class ItemRefresh {
public:
    // For an item change made inside an edit: sets that edit's flags that rebuild the
    // setting pane and redraw its time, colour and text controls. True for an item change
    // (handled), false for any other event.
    static bool onItemChanged(EffectEvent& event);
};

} // namespace Effect
