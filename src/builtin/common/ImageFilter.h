// The base of the built-in filters that change an object's image: each is a video
// filter of its catalogue group, and an image with no pixels (none, or one without a
// texture) passes through untouched, so that filterImage always has pixels to work on.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "effect/core/EffectBase.h"
#include "foundation/TypeName.h"
#include "media/ResourceBuffer.h"

namespace Effect {

// Base is BuiltinEffect<Derived> or SharedResourceEffect<Derived>; with the latter, the
// shared programs are made before the first image is filtered.
template <class Base> class ImageFilter : public Base {
public:
    // Whether a filter object may apply the filter to the objects below it, as well as an
    // object to itself.
    enum class FilterObject { refused, accepted };
    // The image a filter takes and gives.
    using Image = std::unique_ptr<Media::ResourceBuffer>;

    // more: what Base takes after the category, if anything.
    template <class... More>
    ImageFilter(const wchar_t* name, const wchar_t* category, FilterObject filterObject, More&&... more)
        : Base(name, EffectBase::typeFilter, EffectBase::mediaVideo, EffectBase::mediaVideo, category,
            std::forward<More>(more)...)
    {
        this->filterObjectCapable = filterObject == FilterObject::accepted ? 1 : 0;
    }

    Image filterVideo(RenderContext& section, Image image) final
    {
        if (!image || !image->getTexture())
            return image;
        Base::ensureCommonResource();
        return filterImage(section, std::move(image));
    }

protected:
    // image holds a texture.
    virtual Image filterImage(RenderContext& section, Image image) = 0;

    // The place a failure of the filter names: "<class>::filterVideo", the class as
    // written in the source, since filterVideo is where every image comes in.
    static const char* filterVideoPlace()
    {
        static const std::string text = System::typeName(typeid(typename Base::EffectClass)) + "::filterVideo";
        return text.c_str();
    }
};

} // namespace Effect
