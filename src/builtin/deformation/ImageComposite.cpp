// The picture stands with its centre at the object's centre moved by (X, Y), scaled by
// 拡大率; with ループ画像 the sampler wraps, so the picture repeats over the object.
#include "builtin/deformation/ImageComposite.h"

#include <cmath>

#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/FilterPass.h"
#include "builtin/common/ItemRefresh.h"
#include "builtin/common/MediaPattern.h"
#include "catalogue/ChoiceLists.h"
#include "effect/context/VideoContext.h"
#include "foundation/EffectOptionTables.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "media/SamplerStateList.h"

namespace Effect {

namespace {
// The blend entry of each "合成モード".
constexpr int blendOfMode[] = { 0, 1, 15, 10, 8 };
} // namespace

// Blends a picture into the object's own image, in place, so size and drawing centre stay as they
// are. filterImage checks the scale and mode, fetches the picture through MediaPattern and draws
// it with constants that lead from a pixel of the object back to one of the picture. The mode goes
// to the shader and also selects the blend entry.
ImageComposite::CommonResource::CommonResource()
{
    BuiltinShaders::load(composite, "ImageComposite", "Effect::ImageComposite::CommonResource::CommonResource");
}

ImageComposite::ImageComposite()
    : ImageFilter(L"画像合成", L"加工", FilterObject::accepted)
{
    positionGroup = &group;
    // Choosing another picture may change whether loopPlayback applies, so the item has to report
    // it.
    picture.notifyChange = 1;
}

bool ImageComposite::onEvent(EffectEvent& event) { return ItemRefresh::onItemChanged(event); }

void ImageComposite::updateItemState() { loopPlayback.enabled = picture.holdsPlayingMedia() ? 1 : 0; }

std::shared_ptr<EffectItemSelect::SharedList> ImageComposite::compositeList()
{
    // The chosen value indexes blendOfMode; one without an entry there leaves the image unchanged.
    return ChoiceLists::fromTable(System::EffectOptions::imageComposite);
}

void ImageComposite::preInputVideo(RenderContext& section)
{
    // The same loop setting goes to MediaPattern in filterImage, so both ask for the same
    // playback.
    picture.preloadImage(VideoContext::of(section), loopPlayback.value != 0);
}

bool ImageComposite::isSupportedFile(const std::wstring& path)
{
    return System::FileName::findFilterIndex(picture.fileFilter.c_str(), path) != 0;
}

ImageComposite::Image ImageComposite::filterImage(RenderContext& section, Image image)
{
    const double m = scale.getValue(section) * 0.01;
    const int mode = composite.value;
    // Scale 0 would divide by 0 in the constants, and a mode outside the table would read past it.
    if (m == 0 || mode < 0 || mode >= static_cast<int>(std::size(blendOfMode)))
        return image;
    const MediaPattern source(picture, section, loopPlayback.value != 0, filterVideoPlace());
    if (!source.image || !source.image->getTexture())
        return image;
    if (!image->samplerStateList)
        throw System::Exception(filterVideoPlace(), "shader resources not available.");
    const Media::ResourceBuffer& img = *source.image;
    const double px = x.getValue(section), py = y.getValue(section);
    // A pixel p of the object reads the picture at p / m + offset. With an object 200 wide, a
    // picture 100 wide, X 20 and scale 200 %, the offset is 50 - 120 / 2 = -10, so pixel 120 reads
    // 50, the picture's centre.
    const struct {
        float scale[2];
        float offset[2];
        int32_t type;
        int32_t unused[3];
    } constants { { static_cast<float>(1 / m), static_cast<float>(1 / m) },
        { static_cast<float>(img.width / 2.0 - (image->width / 2.0 + px) / m),
            static_cast<float>(img.height / 2.0 - (image->height / 2.0 + py) / m) },
        mode, { 0, 0, 0 } };
    FilterPass::drawOnto(filterVideoPlace(), commonResource->composite, *image, &img, blendOfMode[mode],
        Media::constantBytes(constants), {},
        image->samplerStateList->get(loopImage.value ? Shader::linearWrap : Shader::linearTransparentBorder));
    return image;
}

} // namespace Effect
