// The base of a built-in effect class: the registry makes each instance as the class
// itself, with no arguments, so that an effect declares only what it does.
#pragma once

#include <memory>

#include "effect/core/EffectBase.h"

namespace Effect {

// Base is EffectBase or the kind of effect the class is (an anchor-bearing one, an input).
template <class Derived, class Base = EffectBase> class BuiltinEffect : public Base {
public:
    using Base::Base;
    // The class itself, for the bases that name it.
    using EffectClass = Derived;

    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Derived>(); }

protected:
    // An effect without shared programs has none to make; SharedResourceEffect makes its own.
    void ensureCommonResource() { }
};

} // namespace Effect
