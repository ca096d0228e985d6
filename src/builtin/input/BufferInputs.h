// The inputs that take what the frame holds so far: the frame buffer, the previous
// object's picture and the audio mixed so far.
#pragma once

#include "catalogue/AudioBufferLoad.h"
#include "catalogue/BeforeObjectLoad.h"
#include "catalogue/FrameLoad.h"

namespace Effect {

// "フレームバッファ": the scene picture drawn so far, and it may clear the frame.
class FrameBufferInput : public FrameLoad {
public:
    std::shared_ptr<EffectBase> createInstance() override;
    std::unique_ptr<Media::ResourceBuffer> inputVideo(RenderContext& section) override;
};

// "直前オブジェクト": the picture of the object drawn just before this one.
class BeforeObjectInput : public BeforeObjectLoad {
public:
    std::shared_ptr<EffectBase> createInstance() override;
    std::unique_ptr<Media::ResourceBuffer> inputVideo(RenderContext& section) override;
};

// "オーディオバッファ": the sound mixed so far in the frame, and it may clear the mix.
class AudioBufferInput : public AudioBufferLoad {
public:
    std::shared_ptr<EffectBase> createInstance() override;
    std::unique_ptr<Media::AudioBuffer> inputAudio(RenderContext& section) override;
};

} // namespace Effect
