// Wipe masks: shapes are drawn, the line and clock wipes cut by the clipping effects,
// image wipes keyed on the image's luma.
#include "media/TransitionList.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/InstalledHook.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "media/Direct3DService.h"
#include "media/DrawingTarget.h"
#include "media/ResourceBuffer.h"
#include "platform/image/ImageFile.h"

namespace Resource {
namespace {

// Lists the wipes and renders their masks, with createWipeMask choosing one of three routes. An
// image entry goes to createImageMask, where blur widens the luma ramp. A path entry is filled by
// createShapeMask and then softened by the installed blur effect. Clock and line wipes start as an
// opaque black buffer that the installed clip effect cuts. The effects are shared by all lists and
// must be installed through setMaskEffects before a mask that needs them is requested; otherwise
// createWipeMask throws.
System::InstalledHook<TransitionList::MaskEffects>& maskEffectsHook()
{
    // Constructed at first use, so effects can be installed even while other globals are still
    // being initialised.
    static System::InstalledHook<TransitionList::MaskEffects> hook;
    return hook;
}

// Called for entries that are not shapes, so whatever is not a clock here is a horizontal or
// vertical wipe.
const char* clipEffectName(int32_t kind)
{
    return kind == TransitionList::clock ? "扇クリッピング" : "斜めクリッピング";
}

} // namespace

void TransitionList::setMaskEffects(MaskEffects effects) { maskEffectsHook().install(std::move(effects)); }

TransitionList::TransitionList(const std::vector<PathData>& paths)
{
    // The position in this list is the index createWipeMask takes, so reordering changes what a
    // stored index selects. Entries point into paths, whose elements must therefore stay in place
    // as long as the list is used; at() throws when a path is missing.
    entries = {
        { L"ワイプ(円)", &paths.at(PathData::circle), std::bit_cast<float>(0x3FB504F3u), {}, shape },
        { L"ワイプ(四角)", &paths.at(PathData::diamond), 2.0f, {}, shape },
        { L"ワイプ(時計)", &paths.at(PathData::square), 1.0f, {}, clock },
        { L"ワイプ(横)", &paths.at(PathData::square), 1.0f, {}, horizontal },
        { L"ワイプ(縦)", &paths.at(PathData::square), 1.0f, {}, vertical },
        { L"ワイプ(星型)", &paths.at(PathData::star), 3.0f, {}, shape },
        { L"ワイプ(ハート)", &paths.at(PathData::heart), 2.2f, {}, shape },
    };
    for (const System::File::FoundFile& file : System::File::findFiles(L"%Transition%/*.png", L"%Transition%")) {
        std::wstring name = file.path.substr(file.path.find_last_of(L'/') + 1);
        // Cuts at the last dot, so "fade.v2.png" is listed as "fade.v2".
        name = name.substr(0, name.find_last_of(L'.'));
        entries.push_back({ name, nullptr, 1.0f, file.path, shape });
    }
}

std::unique_ptr<Media::ResourceBuffer> TransitionList::createWipeMask(
    int32_t index, uint32_t width, uint32_t height, float progress, int32_t blur, bool keepAspect) const
{
    if (!width || !height || index < 0 || static_cast<size_t>(index) >= entries.size())
        return nullptr;
    const Entry& entry = entries[static_cast<size_t>(index)];
    // A null path is what marks an image entry, since its kind is shape as well.
    if (entry.kind == shape && !entry.path)
        return createImageMask(entry, width, height, progress, blur, keepAspect);

    // A local copy, so the function tested below is the same one that is then called.
    const MaskEffects effects = maskEffectsHook().current();
    std::unique_ptr<Media::ResourceBuffer> mask;
    if (entry.kind == shape) {
        mask = createShapeMask(entry, width, height, progress, keepAspect);
        // Without blur the shape is finished here and needs no installed effect.
        if (blur <= 0)
            return mask;
        if (!effects.blur)
            throw System::Exception("Effect::EffectService::getDefaultEffect", "default effect not found", "ぼかし");
        return effects.blur(std::move(mask), blur);
    }
    if (!effects.clip)
        throw System::Exception(
            "Effect::EffectService::getDefaultEffect", "default effect not found", clipEffectName(entry.kind));
    // Cleared once, to opaque black (a blank buffer would be cleared to transparent first).
    mask = Media::ResourceBuffer::createForOverwrite(width, height, Media::Direct3DService::get().pixelFormat);
    mask->clear(0, 0, 0, 1);
    return effects.clip(std::move(mask), entry, progress, blur);
}

std::unique_ptr<Media::ResourceBuffer> TransitionList::createShapeMask(
    const Entry& entry, uint32_t width, uint32_t height, float progress, bool keepAspect) const
{
    Media::DrawingTarget target(width, height, Media::Direct3DService::get().pixelFormat);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // With keepAspect both sides follow the longer frame side. For 1920 × 1080, progress 0.5 and
    // scale 2 that gives 1920 × 1920, placed at (0, −420); otherwise each side follows its own and
    // gives 1920 × 1080.
    const float shapeWidth = keepAspect ? progress * std::max(w, h) * entry.scale : progress * entry.scale * w;
    const float shapeHeight = keepAspect ? progress * std::max(w, h) * entry.scale : progress * entry.scale * h;
    // At progress 0 the shape has no area and nothing is filled.
    if (shapeWidth > 0 && shapeHeight > 0)
        target.canvas().fillPath(
            entry.path->createPathGeometry((w - shapeWidth) / 2, (h - shapeHeight) / 2, shapeWidth, shapeHeight),
            { 1, 1, 1, 1 });
    return target.createBuffer();
}

std::unique_ptr<Media::ResourceBuffer> TransitionList::createImageMask(
    const Entry& entry, uint32_t width, uint32_t height, float progress, int32_t blur, bool keepAspect) const
{
    std::vector<uint8_t> pixels;
    Platform::Image::ImageSize size {};
    try {
        // The reader calls back with the image's size, and only then can the pixel buffer be
        // allocated. A failed read is logged and ends in a null mask instead of an exception.
        size = Platform::Image::ImageFile::readRgba(System::toNarrow(entry.imageFile), [&](uint32_t w, uint32_t h) {
            pixels.assign(size_t { w } * h * 4, 0);
            return Platform::Image::PixelTarget { pixels.data(), w * 4 };
        });
    } catch (const std::exception& e) {
        System::Log::warn("Resource::TransitionList::createWipeMask", "%s", e.what());
        return nullptr;
    }
    if (!size.width || !size.height)
        return nullptr;
    // Dark parts of the image are revealed first; the softness makes a ramp of 2s in
    // (1 − luma) that moves from before 0 to past 1 as the progress goes from 0 to 1.
    const double s = (blur + 16) / 384.0;
    // With blur 0, s is about 0.042: progress 0 puts the ramp at 1 … 1.083, so no pixel is
    // revealed; 0.5 centres it on 0.5; 1 puts it at −0.083 … 0, so every pixel is.
    const double c = 1 - (2 * s + 1) * progress + s;
    const double limitMin = c - s;
    const double limitMax = c + s;
    double scaleX = 1;
    double scaleY = 1;
    if (keepAspect) {
        // m is the image's aspect ratio over the frame's. A square image in a 1920 × 1080 frame
        // gives 0.5625, so the full image width and the middle 56.25 % of its height are sampled:
        // the image covers the frame and the excess is cropped.
        const double m = (static_cast<double>(height) * size.width) / (static_cast<double>(width) * size.height);
        if (m >= 1)
            scaleX = 1 / m;
        else
            scaleY = m;
    }
    Media::DrawingTarget target(width, height, Media::Direct3DService::get().pixelFormat);
    std::vector<uint8_t> mask(size_t { width } * height * 4, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Adding 0.5 samples at pixel centres, and scaling about 0.5 keeps the crop centred.
            const double u = ((x + 0.5) / width - 0.5) * scaleX + 0.5;
            const double v = ((y + 0.5) / height - 0.5) * scaleY + 0.5;
            const auto sx = std::clamp(static_cast<uint32_t>(u * size.width), 0u, size.width - 1);
            const auto sy = std::clamp(static_cast<uint32_t>(v * size.height), 0u, size.height - 1);
            const uint8_t* p = pixels.data() + (size_t { sy } * size.width + sx) * 4;
            const double luma = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
            double t = std::clamp(((1 - luma) - limitMin) / (limitMax - limitMin), 0.0, 1.0);
            // Smoothstep eases both ends of the ramp: 0.25 becomes about 0.156, while 0, 0.5 and 1
            // stay as they are.
            t = t * t * (3 - 2 * t);
            // Coverage goes into alpha alone and the colour stays black; 0.156 is stored as 40.
            mask[(size_t { y } * width + x) * 4 + 3] = static_cast<uint8_t>(std::lround(t * 255));
        }
    }
    target.canvas().drawRgba8(mask.data(), width, height, 0, 0);
    return target.createBuffer();
}

} // namespace Resource
