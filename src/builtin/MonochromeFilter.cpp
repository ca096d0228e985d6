// The target colour is premultiplied by each pixel's alpha in the shader, so that
// transparent pixels stay transparent black.
#include "builtin/MonochromeFilter.h"

#include "builtin/BuiltinShaders.h"
#include "builtin/FilterPass.h"

namespace Effect {

namespace {
// Pulls a picture towards one colour. filterVideo converts the chosen colour to one luminance and
// two colour-difference values, sets a separate strength for each of the three, and draws a new
// picture of the same size with one shader pass. The shader is part of a common resource that
// instances can share and that is otherwise created under the resource lock.
constexpr const char* place = "Effect::MonochromeFilter::filterVideo";
// Matches the shader's block of two 16-byte registers; a new member has to be reflected on both
// sides.
static_assert(sizeof(MonochromeFilter::Constants) == 32);
} // namespace

MonochromeFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(monochrome, "Monochrome", "Effect::MonochromeFilter::CommonResource::CommonResource");
}

MonochromeFilter::MonochromeFilter()
    : EffectBase(L"単色化", typeFilter, mediaVideo, mediaVideo, L"色調整")
{
    filterObjectCapable = 1;
}

std::shared_ptr<EffectBase> MonochromeFilter::createInstance() { return std::make_shared<MonochromeFilter>(); }

void MonochromeFilter::createCommonResource() { commonResource = std::make_shared<CommonResource>(); }

// Throws std::bad_cast for a prototype of another class. If the prototype's resource is still
// null, this instance creates its own when it first filters.
void MonochromeFilter::shareResource(EffectBase& prototype)
{
    commonResource = dynamic_cast<MonochromeFilter&>(prototype).commonResource;
}

std::unique_ptr<Media::ResourceBuffer> MonochromeFilter::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    if (!image || !image->getTexture())
        return image;
    {
        std::lock_guard<std::recursive_mutex> hold(resourceLock());
        if (!commonResource)
            createCommonResource();
    }
    const auto d = static_cast<float>(strength.getValue(section) * 0.01);
    const auto c = color.getColor(section);
    Constants k {};
    // With keepLuminance on, the luminance gets strength 0 while both colour differences keep the
    // full one, so only the tint changes.
    k.level[0] = keepLuminance.value ? 0 : d;
    k.level[1] = k.level[2] = d;
    // The usual BT.601 weights. Pure red (1, 0, 0) gives 0.299, -0.169 and 0.5. The weights of the
    // second and third rows add up to 0, so a grey target has no colour difference.
    k.yuv[0] = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
    k.yuv[1] = -0.169f * c[0] - 0.331f * c[1] + 0.5f * c[2];
    k.yuv[2] = 0.5f * c[0] - 0.419f * c[1] - 0.081f * c[2];
    return FilterPass::drawWith(
        place, commonResource->monochrome, *image, image->width, image->height, Media::constantBytes(k), {});
}

} // namespace Effect
