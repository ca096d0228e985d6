// A filter that notes what each pass of the filters after an input or a dividing effect
// was handed: the piece or character, its place and its image's size.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effect/context/VideoContext.h"
#include "effect/core/EffectBase.h"
#include "media/ResourceBuffer.h"

namespace BuiltinTest {

class RecordingFilter : public Effect::EffectBase {
public:
    // What one pass saw.
    struct Seen {
        int index, count, frameOffset;
        float x, y, rz;
        bool resolved;
        uint32_t width, height;
    };

    RecordingFilter()
        : EffectBase(L"記録", typeFilter, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<RecordingFilter>(); }
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        Effect::RenderContext& context, std::unique_ptr<Media::ResourceBuffer> image) override
    {
        const auto& video = Effect::VideoContext::of(context);
        seen.push_back({ context.drawIndex, context.drawCount, context.frameOffset, video.drawRecord.x,
            video.drawRecord.y, video.drawRecord.rz, video.positionResolved != 0, image->width, image->height });
        return image;
    }

    std::vector<Seen> seen;
};

} // namespace BuiltinTest
