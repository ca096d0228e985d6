// The registered prototype of a built-in effect, whose routines other effects call so
// that they share its shaders (the box blur of "ぼかし", the zoom of "放射ブラー").
#pragma once

#include <exception>
#include <memory>

#include "effect/define/EffectDefine.h"

namespace Effect {

// The prototype registered under name as a T; where none is (an effect used without the
// catalogue, as tools and tests do), a new T with its own shaders.
template <class T> std::shared_ptr<T> registeredEffect(const wchar_t* name)
{
    try {
        EffectDefine& define = EffectDefine::find(name);
        if (auto* prototype = dynamic_cast<T*>(define.prototype.get()))
            return std::shared_ptr<T>(define.prototype, prototype);
    } catch (const std::exception&) {
        // Not registered: fall through to an own instance.
    }
    auto own = std::make_shared<T>();
    own->createCommonResource();
    return own;
}

} // namespace Effect
