// One pass: the kept field is copied, the other is the mean of its two neighbours.
#include "builtin/DeinterlaceFilter.h"

#include <cstdint>

#include "builtin/BuiltinShaders.h"
#include "builtin/FilterPass.h"

namespace Effect {

// Rebuilds one field of an interlaced picture, or treats both, in a single shader pass of
// unchanged size. The number chosen in the method list goes straight to the shader as its only
// constant, and FilterPass::draw produces the new picture. The shader is held in a common
// resource, which filterVideo creates under the resource lock if no prototype has shared one
// before.
DeinterlaceFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(field, "Deinterlace", "Effect::DeinterlaceFilter::CommonResource::CommonResource");
}

// The list is built on the first call and then handed out again, so callers share one object and a
// change to it would show in all of them. C++ guarantees that the static is initialised once even
// when threads race for it.
std::shared_ptr<EffectItemSelect::SharedList> DeinterlaceFilter::methodList()
{
    static const std::shared_ptr<EffectItemSelect::SharedList> list = [] {
        auto made = std::make_shared<EffectItemSelect::SharedList>();
        // These numbers are what the shader receives as its type, so they must be changed together
        // with it.
        made->insert(0, L"奇数");
        made->insert(1, L"偶数");
        made->insert(2, L"二重化");
        return made;
    }();
    return list;
}

DeinterlaceFilter::DeinterlaceFilter()
    : EffectBase(L"インターレース解除", typeFilter, mediaVideo, mediaVideo, L"加工")
{
    filterObjectCapable = 1;
}

std::shared_ptr<EffectBase> DeinterlaceFilter::createInstance() { return std::make_shared<DeinterlaceFilter>(); }

void DeinterlaceFilter::createCommonResource() { commonResource = std::make_shared<CommonResource>(); }

// Takes a reference to the prototype's shader instead of loading it again; a prototype of another
// class makes the cast throw.
void DeinterlaceFilter::shareResource(EffectBase& prototype)
{
    commonResource = dynamic_cast<DeinterlaceFilter&>(prototype).commonResource;
}

std::unique_ptr<Media::ResourceBuffer> DeinterlaceFilter::filterVideo(
    RenderContext&, std::unique_ptr<Media::ResourceBuffer> image)
{
    if (!image || !image->getTexture())
        return image;
    {
        std::lock_guard<std::recursive_mutex> hold(resourceLock());
        if (!commonResource)
            createCommonResource();
    }
    // Copied into an int32_t because draw takes the bytes from an address, and the shader expects
    // a 4-byte integer. The rest of the block is zeroed by draw.
    const int32_t type = method.value;
    return FilterPass::draw("Effect::DeinterlaceFilter::filterVideo", commonResource->field, *image, image->width,
        image->height, &type, sizeof type);
}

} // namespace Effect
