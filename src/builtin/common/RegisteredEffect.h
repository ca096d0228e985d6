// The registered prototype of a built-in effect, whose routines other effects call so
// that they share its shaders (the box blur of "ぼかし", the zoom of "放射ブラー").
#pragma once

#include <memory>
#include <mutex>

#include "effect/define/EffectDefine.h"

namespace Effect {

// The prototype registered under name as a T; where none is (an effect used without the
// catalogue, as tools and tests do), a new T with its own shaders.
template <class T> std::shared_ptr<T> registeredEffect(const wchar_t* name)
{
    if (EffectDefine* define = EffectDefine::findIf(name))
        if (auto* prototype = dynamic_cast<T*>(define->prototype.get()))
            return std::shared_ptr<T>(define->prototype, prototype);
    auto own = std::make_shared<T>();
    own->createCommonResource();
    return own;
}

// A registered prototype that an effect draws through (the blur of a glow), taken when
// the effect's definition is made (createCommonResource) and handed to each instance with
// the definition's resource (shareResource): render workers drawing the first frames of
// one instance side by side then neither look it up nor write it, and no instance makes
// shaders of its own.
template <class T> class BorrowedEffect {
public:
    explicit BorrowedEffect(const wchar_t* name)
        : name_(name)
    {
    }
    void resolve() { effect_ = registeredEffect<T>(name_); }
    void share(const BorrowedEffect& prototype) { effect_ = prototype.effect_; }
    // The prototype; an instance made without its definition (tools, tests) takes it on
    // its first draw, under the lock that serialises such late making.
    T& get()
    {
        std::lock_guard<std::recursive_mutex> hold(EffectBase::resourceLock());
        if (!effect_)
            resolve();
        return *effect_;
    }

private:
    const wchar_t* name_;
    std::shared_ptr<T> effect_;
};

} // namespace Effect
