// The audio-file input: plays the sound of a file.
#pragma once

#include <memory>

#include "catalogue/InputSources.h"
#include "catalogue/NotifyingItem.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemInteger.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

// The definition: display name, catalogue values and the items in file order.
class AudioLoad : public EffectBase {
public:
    AudioLoad();
    std::shared_ptr<EffectBase> createInstance() override;

    EffectItemNumber playPosition { items, L"再生位置", 0, 0, 100000, 0.001 };
    Notifying<EffectItemNumber> speed { items, L"再生速度", 100, -2000, 2000, 0.01 };
    Notifying<EffectItemFile> file { items, L"ファイル", InputSources::audioFilter() };
    // Shown only while the opened file has several audio tracks; its maximum follows the file.
    Notifying<EffectItemInteger> track { items, L"トラック", 0, 0, 0 };
    EffectItemCheck loop { items, L"ループ再生", false };
};

} // namespace Effect
