// The record functions of filter plug-ins. They run inside plug-in code: no exception of
// the host may leave them (it would unwind through the plug-in's frames), so each one
// logs its failure and returns.
#include "plugin/FilterProcessCall.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "media/ShaderResource.h"
#include "media/ShaderSet.h"
#include "media/TextureAccess.h"
#include "plugin/FatalFaultHandler.h"

namespace Plugin {
namespace {

// Gives plug-in code access to the media of the processing call running on its own thread. The
// record functions are plain function pointers without a context argument, so they find their call
// through these two pointers, which Active sets before the processing function and restores after
// it. With no active call they do nothing, and the texture functions return 0. Reads and writes
// work on the image or block the call owns, which the host takes out once the plug-in has
// returned.
thread_local FilterVideoCall* currentVideo = nullptr;
thread_local FilterAudioCall* currentAudio = nullptr;

// Runs body, logging instead of throwing.
template <typename Body> void shielded(const char* place, Body&& body) noexcept
{
    const FatalFaultHandler::HostCall host; // the host's time, not the plug-in's
    try {
        body();
    } catch (const std::exception& e) {
        System::Log::error(place, "%s", e.what());
    } catch (...) {
        System::Log::error(place, "unknown exception");
    }
}

} // namespace

// Video

FilterVideoCall::FilterVideoCall(const FILTER_SCENE_INFO& scene, const FILTER_OBJECT_INFO& object,
    std::unique_ptr<Media::ResourceBuffer> image, Media::RenderBuffer* frame)
    : scene_(scene)
    , object_(object)
    , image_(std::move(image))
    , frame_(frame)
{
    // The record points at this object's own members, so later changes to object_ show through it
    // at once; the call must therefore stay in place while the record is in use.
    record_.scene = &scene_;
    record_.object = &object_;
    record_.read_image = &FilterVideoCall::readImage;
    record_.write_image = &FilterVideoCall::writeImage;
    record_.image_texture = &FilterVideoCall::imageTexture;
    record_.framebuffer_texture = &FilterVideoCall::framebufferTexture;
    // The size comes from the image itself and overrides whatever object carried. An image without
    // a texture counts as none and reports 0 x 0.
    if (image_ && image_->getTexture()) {
        object_.image_width = static_cast<int32_t>(image_->width);
        object_.image_height = static_cast<int32_t>(image_->height);
    } else {
        object_.image_width = object_.image_height = 0;
    }
}

FilterVideoCall::~FilterVideoCall() = default;

// Remembers the call that was active before, so a processing call nested on the same thread hands
// back to the outer one when it ends.
FilterVideoCall::Active::Active(FilterVideoCall& call)
    : outer_(currentVideo)
{
    currentVideo = &call;
}

FilterVideoCall::Active::~Active() { currentVideo = outer_; }

void FilterVideoCall::readImage(void* pixels)
{
    shielded("Plugin::FilterPluginEffect::readImage", [&] {
        FilterVideoCall* call = currentVideo;
        // Without an image the plug-in's buffer is left untouched.
        if (!call || !pixels || !call->image_ || !call->image_->getTexture())
            return;
        Media::readTextureRgba8("Plugin::FilterPluginEffect::readImage", call->image_->getTexture(), pixels);
    });
}

void FilterVideoCall::writeImage(const void* pixels, int32_t width, int32_t height)
{
    constexpr const char* place = "Plugin::FilterPluginEffect::writeImage";
    shielded(place, [&] {
        FilterVideoCall* call = currentVideo;
        if (!call)
            return;
        // Checked while still signed: a width of -1 cast to uint32_t would become 4294967295.
        if (width < 1 || height < 1 || width > static_cast<int32_t>(Media::ResourceBuffer::maxSize)
            || height > static_cast<int32_t>(Media::ResourceBuffer::maxSize)) {
            System::Log::error(place, "invalid image size. width=%d height=%d", width, height);
            return;
        }
        const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
        auto& image = call->image_;
        // A texture of the right size is reused; otherwise a new image replaces the old one, whose
        // content is dropped, and the size the plug-in sees in its object record follows.
        if (!image || !image->getTexture() || image->width != w || image->height != h) {
            image = std::make_unique<Media::ResourceBuffer>(w, h);
            image->clear(0, 0, 0, 0); // a new size alone gives a transparent image
            call->object_.image_width = width;
            call->object_.image_height = height;
        }
        // Null pixels are allowed: with a new size the result is the cleared image above, with the
        // same size the image stays as it was.
        if (!pixels)
            return;
        image->ownTexture();
        Media::ResourceBuffer upload;
        upload.copyFromRGBA(Media::PixelFormat::rgba8Unorm, static_cast<const uint8_t*>(pixels), w, h);
        Shader::ShaderSet* set = Resource::ShaderResource().shaderSet;
        // The exception goes no further than shielded, which logs it; the plug-in sees an ordinary
        // return.
        if (!set)
            throw System::Exception(place, "shader set is not created.");
        set->copy.drawResource(*image, upload, nullptr);
    });
}

FILTER_TEXTURE FilterVideoCall::imageTexture()
{
    // Stays 0 when no call is active, when there is no image, or when a step below throws.
    FILTER_TEXTURE name = 0;
    shielded("Plugin::FilterPluginEffect::imageTexture", [&] {
        FilterVideoCall* call = currentVideo;
        if (!call)
            return;
        Media::forgetBoundState();
        if (call->image_) {
            call->image_->ownTexture(); // the plug-in may draw into it
            name = Media::textureName(call->image_->getTexture());
        }
    });
    return name;
}

FILTER_TEXTURE FilterVideoCall::framebufferTexture()
{
    FILTER_TEXTURE name = 0;
    shielded("Plugin::FilterPluginEffect::framebufferTexture", [&] {
        FilterVideoCall* call = currentVideo;
        if (!call)
            return;
        Media::forgetBoundState();
        // The frame's texture is given out only while the call holds an image with a texture, so
        // in an input call this returns 0 until write_image has made one.
        if (call->image_ && call->image_->getTexture() && call->frame_)
            name = Media::textureName(call->frame_->getTexture());
    });
    return name;
}

// Audio

FilterAudioCall::FilterAudioCall(
    const FILTER_SCENE_INFO& scene, const FILTER_OBJECT_INFO& object, std::unique_ptr<Media::AudioBuffer> block)
    : scene_(scene)
    , object_(object)
    , block_(std::move(block))
{
    record_.scene = &scene_;
    record_.object = &object_;
    record_.read_samples = &FilterAudioCall::readSamples;
    record_.write_samples = &FilterAudioCall::writeSamples;
    // An incoming block decides length and channel count, replacing the values passed in object.
    if (block_) {
        object_.block_samples = block_->samples();
        object_.channels = block_->channels();
    }
}

FilterAudioCall::~FilterAudioCall() = default;

FilterAudioCall::Active::Active(FilterAudioCall& call)
    : outer_(currentAudio)
{
    currentAudio = &call;
}

FilterAudioCall::Active::~Active() { currentAudio = outer_; }

// Makes the block on first use in an input call; an existing block is returned as it is and silent
// has no effect. A negative sample count is treated as 0.
Media::AudioBuffer& FilterAudioCall::ensureBlock(bool silent)
{
    if (!block_) {
        block_ = std::make_unique<Media::AudioBuffer>();
        block_->resize(std::max(object_.block_samples, 0), 2);
        // Cleared for a read, which would otherwise hand out samples nobody has written.
        if (silent)
            block_->clear();
        object_.channels = 2;
    }
    return *block_;
}

void FilterAudioCall::readSamples(float* samples, int32_t channel)
{
    shielded("Plugin::FilterPluginEffect::readSamples", [&] {
        FilterAudioCall* call = currentAudio;
        if (!call || !samples)
            return;
        Media::AudioBuffer& block = call->ensureBlock(true);
        // Channel 0 is left and any other number is right, here and in writeSamples.
        const float* source = channel == 0 ? block.left() : block.right();
        // The length is the block's, not the plug-in's choice: 1024 samples copy 4096 bytes, and
        // the plug-in's buffer must have room for them.
        std::memcpy(samples, source, sizeof(float) * static_cast<size_t>(block.samples()));
    });
}

void FilterAudioCall::writeSamples(const float* samples, int32_t channel)
{
    shielded("Plugin::FilterPluginEffect::writeSamples", [&] {
        FilterAudioCall* call = currentAudio;
        if (!call || !samples)
            return;
        Media::AudioBuffer& block = call->ensureBlock(false);
        float* target = channel == 0 ? block.left() : block.right();
        // Reads a full block from the plug-in, which must supply block_samples values; a write
        // cannot change the block's length.
        std::memcpy(target, samples, sizeof(float) * static_cast<size_t>(block.samples()));
    });
}

} // namespace Plugin
