// Effect::TransitionMasks.
#include "builtin/transition/TransitionMasks.h"

#include "builtin/blur/BokashiFilter.h"
#include "builtin/transition/AngleClipFilter.h"
#include "builtin/transition/LineClipFilter.h"
#include "catalogue/EffectService.h"
#include "media/ResourceBuffer.h"

namespace Effect {

// Installs two callbacks in the static mask-effect slot of the transition list: one cuts a mask
// with a clip filter according to the wipe's kind, the other softens it. The callbacks keep plain
// pointers to the filters, and the destructor empties the slot again. lineCut works out the
// straight cuts for both the first callback and WipeFilter, so the two paths place the edge alike.
TransitionMasks::TransitionMasks(EffectService& effects)
    : TransitionMasks(*effects.getDefaultEffect<LineClipFilter>(L"斜めクリッピング"),
        *effects.getDefaultEffect<AngleClipFilter>(L"扇クリッピング"),
        *effects.getDefaultEffect<BokashiFilter>(L"ぼかし"))
{
}

TransitionMasks::TransitionMasks(LineClipFilter& lineClip, AngleClipFilter& sectorClip, BokashiFilter& boxBlur)
{
    LineClipFilter* line = &lineClip;
    AngleClipFilter* sector = &sectorClip;
    BokashiFilter* blur = &boxBlur;
    Resource::TransitionList::setMaskEffects({
        [line, sector](std::unique_ptr<Media::ResourceBuffer> mask, const Resource::TransitionList::Entry& entry,
            float progress, int32_t range) {
            if (!mask)
                return mask;
            switch (entry.kind) {
            // The sweep shrinks as the wipe advances: progress 0.25 gives 0.75 * -360 = -270
            // degrees, progress 1 gives 0.
            case Resource::TransitionList::clock:
                // From twelve o'clock round, what is not yet revealed is the sector behind the hand.
                return sector->clip(std::move(mask), 90, (1 - progress) * -360.0, 0, 0, range);
            case Resource::TransitionList::horizontal:
            case Resource::TransitionList::vertical: {
                // lineCut has a value for exactly these two kinds, so the dereference holds. It
                // must run before the mask is moved away, since it reads the mask's size.
                const Cut cut = *lineCut(entry.kind, progress, mask->width, mask->height);
                return line->clip(std::move(mask), cut.angle, cut.x, cut.y, range, 0);
            }
            default:
                return mask;
            }
        },
        [blur](std::unique_ptr<Media::ResourceBuffer> mask, int32_t range) {
            return blur->blur(std::move(mask), range, 0, BokashiFilter::edgeClamp);
        },
    });
}

TransitionMasks::~TransitionMasks() { Resource::TransitionList::setMaskEffects({}); }

std::optional<TransitionMasks::Cut> TransitionMasks::lineCut(
    int32_t kind, float progress, uint32_t width, uint32_t height)
{
    switch (kind) {
    case Resource::TransitionList::horizontal:
        // The offset is 0 at half progress: a width of 200 at progress 0.25 gives x = -50.
        return Cut { -90, (progress - 0.5) * width, 0 };
    case Resource::TransitionList::vertical:
        return Cut { 0, 0, (progress - 0.5) * height };
    default:
        return std::nullopt;
    }
}

} // namespace Effect
