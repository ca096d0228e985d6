// The video-file input: plays a video file with its sound.
#pragma once

#include <memory>

#include "catalogue/InputSources.h"
#include "catalogue/NotifyingItem.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemInteger.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemYUV.h"

namespace Effect {

// The definition: display name, catalogue values and the items in file order.
class MovieLoad : public EffectBase {
public:
    MovieLoad();
    std::shared_ptr<EffectBase> createInstance() override;

    EffectItemNumber playPosition { items, L"再生位置", 0, 0, 100000, 0.001, EffectItem::typePlayPosition };
    Notifying<EffectItemNumber> speed { items, L"再生速度", 100, -2000, 2000, 0.01 };
    Notifying<EffectItemFile> file { items, L"ファイル", InputSources::videoFilter() };
    // Shown only while the opened file has several audio tracks; its maximum follows the file.
    Notifying<EffectItemInteger> track { items, L"トラック", 0, 0, 0 };
    EffectItemCheck loop { items, L"ループ再生", false };
    EffectItemInteger withAudio { items, L"音声付き", 0, 0, 1, false, EffectItem::typeHiddenInteger };
    EffectItemYUV yuv { items, L"YUV" };
};

} // namespace Effect
