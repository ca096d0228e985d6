// What the media inputs share: which moment of the media a frame of the timeline shows,
// from the play position and play speed items, with loop, backwards play and the play
// range, and the facts of the opened media.
#pragma once

#include <cstdint>
#include <utility>

#include "effect/context/ObjectFrames.h"
#include "effect/context/RenderContext.h"

namespace Effect {

class EffectItemNumber;
class EffectItemCheck;

class InputMovieEffect {
public:
    // The frame rate of the scene the object plays in (frames per second = rate / scale).
    struct SceneRate {
        uint32_t rate = 30;
        uint32_t scale = 1;
        double secondsPerFrame() const { return double(scale) / double(rate); }
    };
    // How the play position is found: from the speed, starting at the item's first
    // value ("移動無し"), the same within the item's range ("再生範囲"), or the item's
    // own animated value.
    enum class PositionMode { speed, range, animated };

    PositionMode positionMode() const;
    // [start, end] seconds of media that play.
    std::pair<double, double> getPlayRange() const;
    // Seconds of media at a frame of the object, from the speed over its sections.
    double getMediaTimeAtFrame(const SceneRate& scene, const ObjectFrames& object, double frame) const;
    // Loop and backwards play applied to time t within range.
    double wrapPlayPosition(double t, std::pair<double, double> range) const;
    // Seconds of media for the picture of the section's frame (plus frameOffset),
    // within the play range.
    double getPlayPosition(const RenderContext& section, const SceneRate& scene, double frameOffset = 0) const;
    // Seconds of media for sound; media length + 1 when the time lies outside the range.
    double getAudioPlayPosition(const RenderContext& section, const SceneRate& scene, double frameOffset = 0) const;
    // Speed of the section as a fraction, negative when the position runs backwards.
    double getSectionSpeed(const RenderContext& section) const;
    // |section speed| × seconds since the object's first frame.
    double getElapsedMediaTime(const RenderContext& section, const SceneRate& scene) const;

    // Media facts of the opened file or scene.
    double mediaLength = 0; // seconds
    double frameRate = 0; // of the video; 0 for audio
    int trackCount = 0;
    int generation = 0; // of the media caches when the facts were read; 0 reads again
    bool hasVideo = false;
    bool hasAudio = false;
    bool isYuy2 = false;
    bool isYc48 = false;
    // Items of the concrete input, set by its constructor.
    EffectItemNumber* playPosition = nullptr; // seconds
    EffectItemNumber* playSpeed = nullptr; // percent
    EffectItemCheck* loop = nullptr; // may be absent
    int mediaKind = 1; // 1 video, 2 audio

    // Whether the play speed holds one value over the whole object ("移動無し").
    bool speedIsConstant() const;

private:
    double rawTime(const RenderContext& section, const SceneRate& scene, double frame) const;
};

} // namespace Effect
