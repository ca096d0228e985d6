// The image-file input: shows a still image, or one picture of a numbered series.
#pragma once

#include <memory>

#include "catalogue/InputSources.h"
#include "catalogue/NotifyingItem.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemNumber.h"

namespace Effect {

// The definition: display name, catalogue values and the items in file order.
class ImageLoad : public EffectBase {
public:
    ImageLoad();
    std::shared_ptr<EffectBase> createInstance() override;

    Notifying<EffectItemFile> file { items, L"ファイル", InputSources::imageFilter() };
    EffectItemNumber displayNumber { items, L"表示番号", 0, 0, 10000, 1 };
    Notifying<EffectItemCheck> sequence { items, L"連番ファイル", false };
};

} // namespace Effect
