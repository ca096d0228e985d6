// The audio waveform object: draws the waveform or spectrum of a sound file or of the scene.
#pragma once

#include <memory>

#include "catalogue/InputSources.h"
#include "catalogue/NotifyingItem.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemButton.h"
#include "effect/item/EffectItemCheckButton.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemInteger.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

// The definition: display name, catalogue values and the items in file order.
class WaveImageInput : public EffectBase {
public:
    WaveImageInput();
    std::shared_ptr<EffectBase> createInstance() override;

    EffectItemNumber width { items, L"横幅", 800, 10, 4000, 1 };
    EffectItemNumber height { items, L"高さ", 400, 10, 4000, 1 };
    EffectItemNumber playPosition { items, L"再生位置", 0, 0, 20000, 0.001 };
    Notifying<EffectItemNumber> speed { items, L"再生速度", 100, -2000, 2000, 0.01 };
    EffectItemNumber volume { items, L"音量", 100, 0, 1000, 0.01 };
    // Empty: the sound of the current scene.
    Notifying<EffectItemFile> file { items, L"ファイル", InputSources::audioFilter() };
    EffectItemColor waveColor { items, L"波形の色", 0xff, 0xff, 0xff };
    // These three share one row; the preset menu is opened by the render side's handler.
    EffectItemButton presets { items, L"波形のプリセット", {}, 0.0f, 0.333f };
    EffectItemCheckButton spectrum { items, L"スペクトラム表示", false, 0.333f, 0.666f };
    EffectItemCheckButton mirror { items, L"ミラー表示", false, 0.666f, 1.0f };
    EffectItemInteger horizontalResolution { items, L"横解像度", 0, 0, 4000 };
    EffectItemInteger verticalResolution { items, L"縦解像度", 0, 0, 4000 };
    EffectItemInteger horizontalSpace { items, L"横スペース", 0, 0, 100 };
    EffectItemInteger verticalSpace { items, L"縦スペース", 0, 0, 100 };
};

} // namespace Effect
