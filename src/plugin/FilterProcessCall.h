// The records one processing call of a filter plug-in receives, with the media they
// read and replace. Every call has its own records on the calling worker's stack, and
// the record functions (which get no handle back from the plug-in) find the call of their
// own thread: a video and an audio worker, or two video workers, never share them.
#pragma once

#include <memory>

#include "media/AudioBuffer.h"
#include "media/RenderBuffer.h"
#include "media/ResourceBuffer.h"
#include "plugin/sdk/filter.h"

namespace Plugin {

class FilterVideoCall {
public:
    // frame: the render section's target (framebuffer_texture), or null.
    FilterVideoCall(const FILTER_SCENE_INFO& scene, const FILTER_OBJECT_INFO& object,
        std::unique_ptr<Media::ResourceBuffer> image, Media::RenderBuffer* frame);
    ~FilterVideoCall();
    FilterVideoCall(const FilterVideoCall&) = delete;
    FilterVideoCall& operator=(const FilterVideoCall&) = delete;

    // The record to pass; its functions act on this call while it is the calling thread's.
    FILTER_PROC_VIDEO* record() { return &record_; }
    // Makes this the calling thread's call for the length of the processing function.
    class Active {
    public:
        explicit Active(FilterVideoCall& call);
        ~Active();
        Active(const Active&) = delete;
        Active& operator=(const Active&) = delete;

    private:
        FilterVideoCall* outer_;
    };
    // The current image, taken out of the call.
    std::unique_ptr<Media::ResourceBuffer> takeImage() { return std::move(image_); }

    static void readImage(void* pixels);
    static void writeImage(const void* pixels, int32_t width, int32_t height);
    static FILTER_TEXTURE imageTexture();
    static FILTER_TEXTURE framebufferTexture();

private:
    FILTER_SCENE_INFO scene_;
    FILTER_OBJECT_INFO object_;
    FILTER_PROC_VIDEO record_ {};
    std::unique_ptr<Media::ResourceBuffer> image_;
    Media::RenderBuffer* frame_;
};

class FilterAudioCall {
public:
    // block: the incoming block (null in an input call, made on first use with
    // object.block_samples samples of 2 channels).
    FilterAudioCall(
        const FILTER_SCENE_INFO& scene, const FILTER_OBJECT_INFO& object, std::unique_ptr<Media::AudioBuffer> block);
    ~FilterAudioCall();
    FilterAudioCall(const FilterAudioCall&) = delete;
    FilterAudioCall& operator=(const FilterAudioCall&) = delete;

    FILTER_PROC_AUDIO* record() { return &record_; }
    class Active {
    public:
        explicit Active(FilterAudioCall& call);
        ~Active();
        Active(const Active&) = delete;
        Active& operator=(const Active&) = delete;

    private:
        FilterAudioCall* outer_;
    };
    std::unique_ptr<Media::AudioBuffer> takeBlock() { return std::move(block_); }

    static void readSamples(float* samples, int32_t channel);
    static void writeSamples(const float* samples, int32_t channel);

private:
    Media::AudioBuffer& ensureBlock(bool silent);

    FILTER_SCENE_INFO scene_;
    FILTER_OBJECT_INFO object_;
    FILTER_PROC_AUDIO record_ {};
    std::unique_ptr<Media::AudioBuffer> block_;
};

} // namespace Plugin
