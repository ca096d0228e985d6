// "モーションブラー": smears an object along its movement by drawing it again at earlier
// moments of the scene and folding those pictures into a trail that fades exponentially.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "builtin/common/SharedResourceEffect.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "media/PixelShader.h"

namespace Render {
class RenderSection;
}

namespace Effect {

struct ObjectFrames;

class MotionBlurFilter : public SharedResourceEffect<MotionBlurFilter> {
public:
    // The accumulation pass, made once for the prototype and shared. t0 the trail so far,
    // t1 the sub-frame; b0: decay (float).
    struct CommonResource {
        CommonResource();
        Media::PixelShader accumulate;
    };

    // One moment of the trail: the time the object is drawn at and the share of the older
    // trail that survives when its picture is added.
    struct SubFrame {
        double time = 0;
        float decay = 0;
    };
    // The two numbers of the filter at a frame of the object.
    struct Setting {
        double interval = 0;
        int resolution = 1;
    };

    // The fewest levels of a byte the dropped part of a trail may reach, and the most
    // moments a trail is drawn from (the older part of a very long trail is left out).
    static constexpr double droppedWeight = 1.0 / 256;
    static constexpr int mostSubFrames = 256;

    MotionBlurFilter();
    // Orders the trail of the frame: its buffer and one render of the object per moment.
    void preInputVideo(RenderContext& section) override;
    // In a sub-frame render: folds the picture into the trail and ends the chain. In the
    // object's own render: the trail, to be drawn unmoved over the frame.
    std::unique_ptr<Media::ResourceBuffer> filterVideo(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image) override;

    // The weight the older trail keeps per moment at frame position of the object, for
    // interval and resolution n: shorter near the object's first and last frames.
    static float decayAt(double interval, int n, double position, const ObjectFrames& object);
    // The moments of the trail of the frame at time, oldest first. The trail is that of
    // frames rendered one after another from the object's start, each adding n moments
    // 1 / n frame apart; it is cut where its older part weighs less than droppedWeight,
    // at a frame whose interval is 0, or after mostSubFrames moments. It depends on the
    // time alone, never on the frames rendered before.
    static std::vector<SubFrame> trailOf(
        double time, const ObjectFrames& object, const std::function<Setting(double frame)>& settingAt);

    std::shared_ptr<CommonResource> commonResource;

    EffectItemNumber interval { items, L"間隔", 1, 0, 100, 0.01 };
    EffectItemNumber resolution { items, L"分解能", 10, 1, 100, 1 };
    EffectItemCheck afterimage { items, L"残像", false };

private:
    std::vector<SubFrame> trailOf(RenderContext& section) const;
    void orderObjectTrail(Render::RenderSection& section, const std::vector<SubFrame>& moments);
    void orderFrameTrail(Render::RenderSection& section, const std::vector<SubFrame>& moments);
    Media::PixelShader& accumulateShader();
};

} // namespace Effect
