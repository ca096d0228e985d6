// Anchor-bearing effects whose anchors move a position in X, Y and Z; the effect
// builds its own anchors, the drag and the event dispatch are shared here.
#pragma once

#include "effect/anchor/AnchoredEffect.h"

namespace Effect {

class MoveXYZAnchorEffect : public AnchoredEffect {
public:
    using AnchoredEffect::AnchoredEffect;
    // Adds the drag's local offset to X, Y and Z at the anchor's index.
    void onAnchorDrag(Anchor::AnchorEvent& event) override;
    // Key commands change nothing here.
    void onAnchorCommand(Anchor::AnchorEvent& event) override;
};

} // namespace Effect
