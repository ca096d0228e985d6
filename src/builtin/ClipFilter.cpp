// The kept part stays where it was on screen unless the user asks to re-centre it.
#include "builtin/ClipFilter.h"

#include <cmath>

#include "edit/Scene.h"
#include "effect/context/VideoContext.h"
#include "media/ResourceBuffer.h"
#include "render/RenderSection.h"

namespace Effect {

namespace {
// Trims up to four edges off a picture, with the amounts rounded to whole pixels for the current
// section. filterVideo first settles the cheap cases, then takes one of two routes. When the video
// context must keep its size, the trimmed strips are painted over in the same buffer. Otherwise a
// smaller buffer receives the kept part, and the section's draw record is shifted to make up for
// the moved middle. A null result means that nothing of the picture is left.
int rounded(const EffectItemNumber& item, const RenderContext& section)
{
    return static_cast<int>(std::round(item.getValue(section)));
}
} // namespace

ClipFilter::ClipFilter()
    : EffectBase(L"クリッピング", typeFilter, mediaVideo, mediaVideo, L"クリッピング")
{
    filterObjectCapable = 1;
}

std::shared_ptr<EffectBase> ClipFilter::createInstance() { return std::make_shared<ClipFilter>(); }

std::unique_ptr<Media::ResourceBuffer> ClipFilter::filterVideo(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image)
{
    if (!image || !image->getTexture())
        return image;
    const int t = rounded(top, section), b = rounded(bottom, section);
    const int l = rounded(left, section), r = rounded(right, section);
    // Amounts that all round to 0 hand back the same buffer, so no copy is made and the draw
    // record stays untouched.
    if (t == 0 && b == 0 && l == 0 && r == 0)
        return image;
    const int width = static_cast<int>(image->width), height = static_cast<int>(image->height);
    const int w = width - r - l, h = height - b - t;
    VideoContext& video = VideoContext::of(section);
    if (video.keepSize) {
        float colour[4] = { 0, 0, 0, 0 };
        // The fill is the scene's background when the context is a render section with a scene;
        // otherwise it stays at four zeros.
        if (auto* render = dynamic_cast<Render::RenderSection*>(&video); render && render->scene)
            for (int i = 0; i < 4; ++i)
                colour[i] = render->scene->background[static_cast<size_t>(i)];
        // When the trims meet or cross, the strips would cover the whole picture, so it is cleared
        // in one go. A width of 100 with l 60 and r 50 gives w = -10.
        if (w < 1 || h < 1) {
            image->clear(colour[0], colour[1], colour[2], colour[3]);
            return image;
        }
        // The strips run the full height or width and so overlap at the corners, which does no
        // harm because they carry the same colour.
        image->clearRect(colour, 0, 0, l, height);
        image->clearRect(colour, 0, 0, width, t);
        image->clearRect(colour, width - r, 0, width, height);
        image->clearRect(colour, 0, height - b, width, height);
        return image;
    }
    // This has to come before the casts to uint32_t below, where a negative size would turn into a
    // huge one.
    if (w < 1 || h < 1)
        return nullptr;
    auto kept
        = Media::ResourceBuffer::createForOverwrite(static_cast<uint32_t>(w), static_cast<uint32_t>(h), image->format);
    kept->copyRegionFrom(*image, l, t, w, h);
    // The middle of the kept part lies (l - r) / 2 from the middle of the source. With l 30 and r
    // 10 that is 10 pixels, which is taken off cx; the division is done in float so that odd
    // differences keep their half pixel.
    if (!moveCentre.value) {
        video.drawRecord.cx -= static_cast<float>(l - r) / 2;
        video.drawRecord.cy -= static_cast<float>(t - b) / 2;
    }
    return kept;
}

} // namespace Effect
