// Effect::TransitionMasks: while it lives, the wipe masks of the transition list are cut
// by the registered "斜めクリッピング" and "扇クリッピング" (the clock, horizontal and
// vertical wipes) and softened by the registered "ぼかし" (the shape wipes), so that
// the masks and the filters share one set of shaders.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "media/TransitionList.h"

namespace Effect {

class AngleClipFilter;
class BokashiFilter;
class EffectService;
class LineClipFilter;

class TransitionMasks {
public:
    explicit TransitionMasks(EffectService& effects);
    // The same with the given filters, which must outlive this.
    TransitionMasks(LineClipFilter& line, AngleClipFilter& sector, BokashiFilter& blur);
    ~TransitionMasks();
    TransitionMasks(const TransitionMasks&) = delete;
    TransitionMasks& operator=(const TransitionMasks&) = delete;

    // Where the horizontal and vertical wipes cut a width × height mask at progress, as
    // arguments of LineClipFilter::clip; none for the other kinds.
    struct Cut {
        double angle = 0, x = 0, y = 0;
    };
    static std::optional<Cut> lineCut(int32_t kind, float progress, uint32_t width, uint32_t height);
};

} // namespace Effect
