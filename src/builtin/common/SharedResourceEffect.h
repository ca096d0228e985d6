// The base of the built-in effects whose programs are made once, on the prototype, and
// shared by every instance: it makes the CommonResource and shares it, so that an effect
// declares only what it draws with.
#pragma once

#include <memory>
#include <mutex>

#include "builtin/common/BuiltinEffect.h"

namespace Effect {

// Derived declares a `struct CommonResource` made by its default constructor and holds it
// in a member `std::shared_ptr<CommonResource> commonResource`.
template <class Derived, class Base = EffectBase> class SharedResourceEffect : public BuiltinEffect<Derived, Base> {
public:
    using BuiltinEffect<Derived, Base>::BuiltinEffect;

    void createCommonResource() override
    {
        self().commonResource = std::make_shared<typename Derived::CommonResource>();
    }
    void shareResource(EffectBase& prototype) override
    {
        self().commonResource = dynamic_cast<Derived&>(prototype).commonResource;
    }

protected:
    // An instance that was not made from a prototype (a test's, a script's own) makes the
    // resource at its first draw, under the lock that keeps two workers from both making it.
    void ensureCommonResource()
    {
        std::lock_guard<std::recursive_mutex> hold(EffectBase::resourceLock());
        if (!self().commonResource)
            createCommonResource();
    }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};

} // namespace Effect
