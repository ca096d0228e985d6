// The base of the basic effects that change only where and how the object is drawn:
// each adds to or scales the draw record, and the image (or none) passes on as it is.
#pragma once

#include <memory>

#include "builtin/common/BuiltinEffect.h"
#include "effect/context/VideoContext.h"
#include "media/ResourceBuffer.h"

namespace Effect {

template <class Derived, class Base = EffectBase> class PlacementFilter : public BuiltinEffect<Derived, Base> {
public:
    explicit PlacementFilter(const wchar_t* name)
        : BuiltinEffect<Derived, Base>(
            name, EffectBase::typeFilter, EffectBase::mediaVideo, EffectBase::mediaVideo, L"基本効果")
    {
    }

    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) final
    {
        changeRecord(section, VideoContext::of(section).drawRecord);
        return image;
    }

protected:
    // record: the section's draw record, which the filters of the object change in turn.
    virtual void changeRecord(RenderContext& section, DrawRecord& record) = 0;
};

} // namespace Effect
