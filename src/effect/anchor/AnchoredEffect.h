// The base of the effects that show handles over the preview: an effect whose anchors
// are collected and whose anchor events are handled by the AnchorEffectBase mix-in.
#pragma once

#include "effect/anchor/AnchorEffectBase.h"
#include "effect/core/EffectBase.h"

namespace Effect {

class AnchoredEffect : public EffectBase, public AnchorEffectBase {
public:
    using EffectBase::EffectBase;

    void addAnchors(RenderContext& section, int width, int height) override;
    bool anchorEvent(Anchor::AnchorEvent& event) override;
};

} // namespace Effect
