// The brightness items work on a 0 to 4096 scale. A range of 0 turns each mode's slope
// into a step at the reference luminance rather than a division by zero.
#include "builtin/LuminanceKeyFilter.h"

#include "builtin/BuiltinShaders.h"
#include "builtin/FilterPass.h"
#include "catalogue/ChoiceLists.h"
#include "foundation/EffectOptionTables.h"

namespace Effect {

namespace {
// Makes parts of a picture transparent according to their luminance, in one shader pass of
// unchanged size. filterVideo scales the reference and range items to fractions, adds the mode
// number and lets FilterPass::draw do the rest. The shader comes from a common resource that is
// either shared by a prototype or created on first use.
constexpr const char* place = "Effect::LuminanceKeyFilter::filterVideo";
} // namespace

LuminanceKeyFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(key, "LuminanceKey", "Effect::LuminanceKeyFilter::CommonResource::CommonResource");
}

// The mode's choices come from a shared option table, with 0 as the initial one. The chosen number
// reaches the shader unchanged, so the table's numbers and the shader's cases have to agree.
LuminanceKeyFilter::LuminanceKeyFilter()
    : EffectBase(L"ルミナンスキー", typeFilter, mediaVideo, mediaVideo, L"抽出")
    , mode(items, L"モード", 0, ChoiceLists::fromTable(System::EffectOptions::luminanceKeyMode))
{
}

std::shared_ptr<EffectBase> LuminanceKeyFilter::createInstance() { return std::make_shared<LuminanceKeyFilter>(); }

void LuminanceKeyFilter::createCommonResource() { commonResource = std::make_shared<CommonResource>(); }

// After this call both instances own the same resource through a shared pointer, so it lives until
// the last of them lets go.
void LuminanceKeyFilter::shareResource(EffectBase& prototype)
{
    commonResource = dynamic_cast<LuminanceKeyFilter&>(prototype).commonResource;
}

std::unique_ptr<Media::ResourceBuffer> LuminanceKeyFilter::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    if (!image || !image->getTexture())
        return image;
    {
        // Instances may share one lock but not yet a resource; testing under the lock keeps a
        // second thread from creating another one for this instance.
        std::lock_guard<std::recursive_mutex> hold(resourceLock());
        if (!commonResource)
            createCommonResource();
    }
    // The member order is the shader's block layout: a 4-byte integer followed by two floats. A
    // reference of 2048 becomes an offset of 0.5, and a range of 1024 becomes 0.25. A range of 0
    // is passed on as 0, since the shader deals with that case.
    const struct {
        int32_t type;
        float offset, range;
    } constants { mode.value, static_cast<float>(reference.getValue(section) / 4096),
        static_cast<float>(range.getValue(section) / 4096) };
    return FilterPass::draw(
        place, commonResource->key, *image, image->width, image->height, &constants, sizeof constants);
}

} // namespace Effect
