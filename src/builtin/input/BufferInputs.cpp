// The frame-buffer, previous-object and audio-buffer inputs. They read and change the
// frame or the mix of the current render, which only their own object worker touches
// while they run.
#include "builtin/input/BufferInputs.h"

#include "media/AudioBuffer.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "render/AudioSection.h"
#include "render/RenderSection.h"

namespace Effect {

std::shared_ptr<EffectBase> FrameBufferInput::createInstance() { return std::make_shared<FrameBufferInput>(); }

std::unique_ptr<Media::ResourceBuffer> FrameBufferInput::inputVideo(RenderContext& context)
{
    VideoContext& section = VideoContext::of(context);
    Media::RenderBuffer* frame = section.target;
    if (!frame || !frame->getTexture())
        return nullptr;
    auto copy = frame->createResourceBuffer(keepAlpha.value != 0);
    if (clearBuffer.value)
        frame->clear({ 0, 0, 0, 0 });
    return copy;
}

std::shared_ptr<EffectBase> BeforeObjectInput::createInstance() { return std::make_shared<BeforeObjectInput>(); }

std::unique_ptr<Media::ResourceBuffer> BeforeObjectInput::inputVideo(RenderContext& context)
{
    auto* section = dynamic_cast<Render::RenderSection*>(&VideoContext::of(context));
    if (!section || !section->handOver || !*section->handOver)
        return nullptr;
    // The worker's slot is emptied: the picture now belongs to this object.
    return std::move(*section->handOver);
}

std::shared_ptr<EffectBase> AudioBufferInput::createInstance() { return std::make_shared<AudioBufferInput>(); }

std::unique_ptr<Media::AudioBuffer> AudioBufferInput::inputAudio(RenderContext& context)
{
    auto* section = dynamic_cast<Render::AudioSection*>(&AudioContext::of(context));
    if (!section || !section->target || section->target->samples() <= 0)
        return nullptr;
    auto copy = section->target->clone();
    if (clearBuffer.value)
        section->target->clear();
    return copy;
}

} // namespace Effect
