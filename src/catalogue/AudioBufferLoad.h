// The audio-buffer input: takes the sound mixed so far in the frame.
#pragma once

#include <memory>

#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemCheck.h"

namespace Effect {

// The definition: display name, catalogue values and the items in file order.
class AudioBufferLoad : public EffectBase {
public:
    AudioBufferLoad();
    std::shared_ptr<EffectBase> createInstance() override;

    EffectItemCheck clearBuffer { items, L"オーディオバッファをクリア", true };
};

} // namespace Effect
