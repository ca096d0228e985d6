// Effect::FilterObject ("フィルタオブジェクト"): an object whose effects are filters; at its
// place in the layer order it applies them to the whole frame drawn so far and to the
// sound mixed so far.
#pragma once

#include "builtin/common/BuiltinEffect.h"

namespace Effect {

class FilterObject : public BuiltinEffect<FilterObject> {
public:
    FilterObject();
    // Listed in no effect menu: the timeline adds it under its own command.
    void initDefaultSettings(EffectDefine& define) override;

    void preInputVideo(RenderContext& section) override;
    void controlVideo(RenderContext& section) override;
    void addAnchors(RenderContext& section, int width, int height) override;
    DrawRecord getOutputView(RenderContext& section) override;
    void preInputAudio(RenderContext& section) override;
    void controlAudio(RenderContext& section) override;
};

} // namespace Effect
