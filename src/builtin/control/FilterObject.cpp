// The filter object: the frame so far goes through the object's filters as one image.
// A failure leaves the background colour (video) or the mix as it was (audio), with a
// WARN line, and the render goes on.
#include "builtin/control/FilterObject.h"

#include <algorithm>

#include "edit/Scene.h"
#include "effect/define/EffectDefine.h"
#include "foundation/Log.h"
#include "media/AudioBuffer.h"
#include "media/ResourceBuffer.h"
#include "render/AudioSection.h"
#include "render/RenderSection.h"

namespace Effect {

namespace {

Render::RenderSection* renderSection(RenderContext& context)
{
    return dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
}

// While the flag is set, the chain holds the filter object alone (no filter objects of
// the following layers join it).
struct FilterPassFlag {
    explicit FilterPassFlag(Render::RenderSection& s)
        : section(s)
        , saved(s.frameFilterPass)
    {
        section.frameFilterPass = 1;
    }
    ~FilterPassFlag() { section.frameFilterPass = saved; }
    Render::RenderSection& section;
    uint8_t saved;
};

} // namespace

FilterObject::FilterObject()
    : BuiltinEffect(L"フィルタオブジェクト", typeControl, mediaVideoAudio, 3, L"")
{
    filterObjectCapable = 1;
}

void FilterObject::initDefaultSettings(EffectDefine& define) { define.listExcluded = 1; }

void FilterObject::preInputVideo(RenderContext& context)
{
    Render::RenderSection* section = renderSection(context);
    if (!section)
        return;
    FilterPassFlag flag(*section);
    section->buildEffectChain(Render::RenderSection::mediaVideo);
    section->preInputVideo();
}

void FilterObject::controlVideo(RenderContext& context)
{
    constexpr const char* place = "Effect::FilterObject::controlVideo";
    Render::RenderSection* section = renderSection(context);
    if (!section || !section->target || !section->target->getTexture())
        return;
    FilterPassFlag flag(*section);
    // The frame is filtered as it stands on the screen: no camera, no enclosing group.
    section->drawRecord.camera.reset();
    section->drawRecord.group.reset();
    // The frame keeps its size: a filter that could grow the image clamps at its edges.
    section->keepSize = 1;
    Media::RenderBuffer& target = *section->target;
    auto picture = section->applyFilters(target.createResourceBuffer(true), nullptr);
    const char* failure = nullptr;
    if (!picture || !picture->getTexture())
        failure = "no filter frame buffer";
    else if (picture->width != target.width || picture->height != target.height)
        failure = "different frame buffer size";
    if (failure) {
        System::Log::warn(place, "%s", failure);
        const auto& bg = section->scene->background;
        target.clear({ bg[0] * bg[3], bg[1] * bg[3], bg[2] * bg[3], bg[3] });
        return;
    }
    const Media::ResourceBuffer& filtered = *picture;
    target.copyFrom(filtered);
    if (section->anchorList)
        section->collectAnchorsOfKind(
            Render::RenderSection::mediaVideo, static_cast<int>(target.width), static_cast<int>(target.height));
}

void FilterObject::addAnchors(RenderContext&, int, int)
{
    // The filters' anchors are collected by the drawing step itself, on the filtered frame.
}

DrawRecord FilterObject::getOutputView(RenderContext& context)
{
    DrawRecord view;
    view.target = VideoContext::of(context).target;
    return view;
}

void FilterObject::preInputAudio(RenderContext& context)
{
    auto* section = dynamic_cast<Render::AudioSection*>(&AudioContext::of(context));
    if (!section)
        return;
    section->buildEffectChain();
    section->preInputAudio();
}

void FilterObject::controlAudio(RenderContext& context)
{
    constexpr const char* place = "Effect::FilterObject::controlAudio";
    auto* section = dynamic_cast<Render::AudioSection*>(&AudioContext::of(context));
    if (!section || !section->target)
        return;
    section->audioGroup.reset();
    Media::AudioBuffer& target = *section->target;
    auto filtered = section->applyAudioFilters(target.clone());
    if (!filtered) {
        System::Log::warn(place, "no filter audio buffer");
        return;
    }
    if (filtered->channels() != target.channels() || filtered->samples() != target.samples()) {
        System::Log::warn(place, "different audio buffer size");
        return;
    }
    target.clear();
    target.mixAdd(*filtered, section->leftGain, section->rightGain);
}

} // namespace Effect
