// An export's frames come from the video render worker, which starts after the output
// service; until then (and after it is gone) there are none.
#pragma once

#include <memory>

#include "plugin/OutputFrameSource.h"

namespace App {

class LateFrameSource : public Plugin::OutputFrameSource {
public:
    std::shared_ptr<Media::ImageBuffer> renderVideoFrame(int32_t frame, Media::PixelFormat format, bool alpha) override
    {
        return target ? target->renderVideoFrame(frame, format, alpha) : nullptr;
    }
    bool rendersConcurrently() const override { return target && target->rendersConcurrently(); }
    int32_t framesAtOnce() const override { return target ? target->framesAtOnce() : 1; }
    void requestVideoFrame(int32_t frame, Media::PixelFormat format, bool alpha, FrameDone done) override
    {
        if (target)
            target->requestVideoFrame(frame, format, alpha, std::move(done));
        else
            done(nullptr);
    }
    void exportEnded() override
    {
        if (target)
            target->exportEnded();
    }
    std::shared_ptr<Media::RawAudioBuffer> renderAudioFrame(int32_t frame, uint32_t formatTag) override
    {
        return target ? target->renderAudioFrame(frame, formatTag) : nullptr;
    }
    std::shared_ptr<Plugin::OutputFrameSource> target;
};

} // namespace App
