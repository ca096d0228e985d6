// The wipe: the mask of the transition list at the fade's progress, applied in one pass.
// The horizontal and vertical wipes work their straight cut out in that pass instead of
// drawing a mask first: a third of the passes and no mask image per frame.
#include "builtin/transition/WipeFilter.h"

#include <atomic>
#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/common/ResourceChoiceLists.h"
#include "builtin/transition/FadeFilter.h"
#include "builtin/transition/LineClipFilter.h"
#include "builtin/transition/TransitionMasks.h"
#include "effect/context/VideoContext.h"
#include "foundation/Log.h"
#include "media/ResourceBuffer.h"
#include "media/TransitionList.h"

namespace Effect {

namespace {
std::atomic<const Resource::TransitionList*> transitions { nullptr };

// The select refers to the installed names without owning them: they outlive the effects.
std::shared_ptr<EffectItemSelect::SharedList> wipeNames()
{
    return std::shared_ptr<EffectItemSelect::SharedList>(
        std::shared_ptr<void>(), const_cast<EffectItemSelect::SharedList*>(&ResourceChoiceLists::installedWipeNames()));
}
} // namespace

WipeFilter::CommonResource::CommonResource()
{
    BuiltinShaders::load(
        "Effect::WipeFilter::CommonResource::CommonResource", { { apply, "WipeApply" }, { line, "WipeLine" } });
}

void WipeFilter::setTransitionList(const Resource::TransitionList* list) { transitions = list; }

WipeFilter::WipeFilter()
    : ImageFilter(L"ワイプ", L"切り替え効果", FilterObject::refused)
    , kind(items, L"ワイプの種類", 0, wipeNames())
{
    // The select must stand after "ぼかし": items keep their construction order.
}

WipeFilter::Image WipeFilter::filterImage(RenderContext& section, Image image)
{
    const FadeFilter::Progress p = FadeFilter::progress(section, VideoContext::of(section).time,
        static_cast<float>(fadeIn.getValue(section)), static_cast<float>(fadeOut.getValue(section)));
    if (p.k == 1)
        return image;
    const Resource::TransitionList* list = transitions.load();
    if (!list) {
        System::Log::warn(filterVideoPlace(), "no transition list: the wipe passes the image.");
        return image;
    }
    const bool inverted = p.window == FadeFilter::Progress::in ? invertIn.value
        : p.window == FadeFilter::Progress::out                ? invertOut.value
                                                               : false;
    const float progress = inverted ? 1 - p.k : p.k;
    const auto softness = static_cast<int32_t>(std::round(blur.getValue(section)));
    const auto& entries = list->getEntries();
    if (kind.value >= 0 && static_cast<size_t>(kind.value) < entries.size()) {
        if (const auto cut = TransitionMasks::lineCut(
                entries[static_cast<size_t>(kind.value)].kind, progress, image->width, image->height)) {
            auto constants
                = LineClipFilter::cutConstants(image->width, image->height, cut->angle, cut->x, cut->y, softness, 0);
            constants[5] = inverted ? 1.0f : 0.0f;
            return FilterPass::drawWith(filterVideoPlace(), commonResource->line, *image, image->width, image->height,
                Media::constantBytes(constants.data(), sizeof constants), {});
        }
    }
    std::unique_ptr<Media::ResourceBuffer> mask;
    try {
        mask = list->createWipeMask(kind.value, image->width, image->height, progress, softness, keepAspect.value);
    } catch (const std::exception& e) {
        System::Log::warn(filterVideoPlace(), "no wipe mask: %s", e.what());
    }
    if (!mask || !mask->getTexture())
        return image;
    const float constants[1] = { inverted ? 1.0f : 0.0f };
    return FilterPass::drawWith(filterVideoPlace(), commonResource->apply, *image, image->width, image->height,
        Media::constantBytes(constants, sizeof constants), { mask->getTexture() });
}

} // namespace Effect
