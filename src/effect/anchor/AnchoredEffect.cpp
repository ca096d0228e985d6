// Anchor-bearing effect base.
#include "effect/anchor/AnchoredEffect.h"

namespace Effect {

// Forwards both anchor calls to the mix-in's shared bodies, handing over this object as the
// effect.
void AnchoredEffect::addAnchors(RenderContext& section, int width, int height)
{
    collectAnchors(*this, section, width, height);
}

bool AnchoredEffect::anchorEvent(Anchor::AnchorEvent& event) { return handleAnchorEvent(event); }

} // namespace Effect
