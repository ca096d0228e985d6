// The model-file input: draws a Wavefront OBJ model.
#pragma once

#include <memory>

#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemFile.h"

namespace Effect {

// The definition: display name, catalogue values and the items in file order.
class ModelLoad : public EffectBase {
public:
    // Description and pattern, each ended by a NUL.
    static constexpr wchar_t objFileFilter[] = L"ObjFile (*.obj)\0*.obj\0";

    ModelLoad();
    std::shared_ptr<EffectBase> createInstance() override;

    EffectItemFile file { items, L"ファイル", objFileFilter };
    EffectItemCheck adjustAxes { items, L"座標系を調整", false };
};

} // namespace Effect
