// The previous-object input: takes the picture of the object drawn just before; it has no items.
#pragma once

#include <memory>

#include "effect/core/EffectBase.h"

namespace Effect {

class BeforeObjectLoad : public EffectBase {
public:
    BeforeObjectLoad();
    std::shared_ptr<EffectBase> createInstance() override;
};

} // namespace Effect
