// The shared event side of effects that move a three-dimensional position.
#include "effect/anchor/MoveXYZAnchorEffect.h"

#include "effect/anchor/MoveXYAnchorEffect.h"

namespace Effect {

void MoveXYZAnchorEffect::onAnchorDrag(Anchor::AnchorEvent& event)
{
    MoveXYAnchorEffect::dragPosition(positionItems(), event);
}

void MoveXYZAnchorEffect::onAnchorCommand(Anchor::AnchorEvent&) { }

} // namespace Effect
