// The frame-buffer input: takes the picture drawn so far in the frame.
#pragma once

#include <memory>

#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemCheck.h"

namespace Effect {

// The definition: display name, catalogue values and the items in file order.
class FrameLoad : public EffectBase {
public:
    FrameLoad();
    std::shared_ptr<EffectBase> createInstance() override;

    EffectItemCheck keepAlpha { items, L"アルファチャンネルを維持", true };
    EffectItemCheck clearBuffer { items, L"フレームバッファをクリア", false };
};

} // namespace Effect
