// The partial filter: a copy of the frame goes through the filters after it, and the
// result is mixed back into the frame through the mask's brightness.
#include "builtin/control/PartEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "builtin/blur/BokashiFilter.h"
#include "builtin/common/BuiltinShaders.h"
#include "builtin/common/RegisteredEffect.h"
#include "effect/context/VideoContext.h"
#include "effect/core/ControlEffectNames.h"
#include "foundation/FileName.h"
#include "foundation/Singleton.h"
#include "media/BlendStateList.h"
#include "media/DrawPass.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "media/SamplerStateList.h"
#include "render/RenderSection.h"

namespace Effect {

namespace {
constexpr const char* place = "Effect::PartEffect::controlVideo";
// Blend entries: the filtered frame by the coverage, or by its inverse.
constexpr int byCoverage = 6;
constexpr int byInverseCoverage = 5;

Render::RenderSection* renderSection(RenderContext& context)
{
    return dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
}
} // namespace

PartEffect::CommonResource::CommonResource()
    : blur(registeredEffect<BokashiFilter>(L"ぼかし"))
{
    BuiltinShaders::load("Effect::PartEffect::CommonResource::CommonResource",
        { { composite, "PartialFilterComposite" }, { copy, "PartialFilterCopy" } });
}

PartEffect::PartEffect()
    : SharedResourceEffect(partialFilterName, typeControl, mediaVideo, mediaVideo, L"画面効果", 1)
{
}

bool PartEffect::hasMask() const { return source.sceneIndex >= 0 || source.figureIndex >= 0 || !source.path.empty(); }

bool PartEffect::isSupportedFile(const std::wstring& path)
{
    return System::FileName::findFilterIndex(InputSources::imageFilter(), path) != 0;
}

void PartEffect::preInputVideo(RenderContext& context)
{
    source.preloadSource(context);
    Render::RenderSection* section = renderSection(context);
    if (!section)
        return;
    // The chain is the object's own filters and those of the filter objects below it.
    section->buildEffectChain(Render::RenderSection::mediaVideo);
    section->preInputVideo();
}

DrawRecord PartEffect::getOutputView(RenderContext& section)
{
    DrawRecord view = VideoContext::of(section).drawRecord;
    view.x = view.y = view.z = 0;
    view.cx = view.cy = view.cz = 0;
    return view;
}

void PartEffect::addAnchors(RenderContext& section, int width, int height)
{
    if (hasMask())
        MoveXYAnchorEffect::addAnchors(section, width, height);
}

void PartEffect::controlVideo(RenderContext& context)
{
    Render::RenderSection* section = renderSection(context);
    if (!section || !section->target || !section->target->getTexture() || !section->chain)
        return;
    Media::RenderBuffer& target = *section->target;
    // The frame is filtered as it stands on the screen: no camera, no enclosing group.
    section->drawRecord.camera.reset();
    section->drawRecord.group.reset();
    std::unique_ptr<Media::ResourceBuffer> filtered = section->applyFilters(target.createResourceBuffer(true), nullptr);
    if (!filtered || !filtered->getTexture() || !filtered->blendStateList)
        return;
    const DrawRecord& record = section->drawRecord;
    const auto w = static_cast<double>(target.width), h = static_cast<double>(target.height);
    // A filter that grew the picture or moved it shifts it against the frame.
    Constants c {};
    c.offset[0] = static_cast<int32_t>(std::round((filtered->width - w) * 0.5 + record.cx - record.x));
    c.offset[1] = static_cast<int32_t>(std::round((filtered->height - h) * 0.5 + record.cy - record.y));
    const bool inverted = invert.value;
    ensureCommonResource();
    // Without blending: the filtered frame in place of the frame.
    const auto wholeFrame = [&] {
        Media::runDrawPass({
            .place = place,
            .target = target.getTexture(),
            .textures = { { 0, filtered->getTexture() } },
            .constantValues = { { 0, Media::constantBytes(c.offset) } },
            .pixelShader = &commonResource->copy,
        });
    };
    if (!hasMask()) {
        if (!inverted)
            wholeFrame();
        return;
    }
    const auto s = static_cast<int>(std::round(size.getValue(context)));
    const double a = aspect.getValue(context) / 100;
    if (s < 1 || a <= -1 || a >= 1) {
        // An empty mask covers nothing: its inverse covers the whole frame.
        if (inverted)
            wholeFrame();
        return;
    }
    const Placement mask = placeMask(context, s, a, *commonResource->blur, BokashiFilter::edgeGrow);
    if (!mask.picture)
        return;
    c.offsetMask[0] = static_cast<float>(-w / 2 - x.getValue(context));
    c.offsetMask[1] = static_cast<float>(-h / 2 - y.getValue(context));
    c.inverseMaskSize[0] = static_cast<float>(1 / mask.width);
    c.inverseMaskSize[1] = static_cast<float>(1 / mask.height);
    c.angleS = static_cast<float>(std::sin(mask.angle));
    c.angleC = static_cast<float>(std::cos(mask.angle));
    auto& samplers = System::Singleton<Shader::SamplerStateList>::getInstance();
    Media::runDrawPass({
        .place = place,
        .target = target.getTexture(),
        .textures = { { 0, filtered->getTexture() }, { 1, mask.picture->getTexture() } },
        .constantValues = { { 0, Media::constantBytes(c) } },
        .blend = filtered->blendStateList->get(inverted ? byInverseCoverage : byCoverage),
        .sampler = samplers.get(Shader::linearTransparentBorder),
        .pixelShader = &commonResource->composite,
    });
}

} // namespace Effect
