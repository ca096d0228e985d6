// Effect::MediaFileInput: what the movie and audio file inputs share: the facts of the
// opened file, the track it is read with, and the picture and sound of a frame read
// through the media caches at the media time of the play position and speed items.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "effect/media/InputMovieEffect.h"
#include "render/AudioCache.h"
#include "render/AudioSection.h"
#include "render/CacheInstance.h"

namespace Media {
struct ColorInfo;
class AudioBlockBuffer;
class AudioBuffer;
class ResourceBuffer;
class WaveformBuffer;
} // namespace Media

namespace Effect {

struct EffectEvent;
class EffectItemFile;
class EffectItemInteger;

class MediaFileInput : public Cache::CacheInstance, public InputMovieEffect {
public:
    // The items belong to the concrete input, which outlives this part of it. An input
    // without a track item always reads track 0; one without a loop item never loops.
    struct Items {
        EffectItemNumber& playPosition;
        EffectItemNumber& speed;
        EffectItemFile& file;
        EffectItemInteger* track;
        EffectItemCheck* loop;
    };
    // kind: the media the file is opened as (Cache::InputAccess::kindVideo or kindAudio).
    MediaFileInput(Items items, int kind);
    MediaFileInput(const MediaFileInput&) = delete;
    MediaFileInput& operator=(const MediaFileInput&) = delete;

    // A file given to the object: stored with its path variable expanded; the facts of
    // the former file are forgotten.
    void assignFile(const std::wstring& path);
    // Reads the facts of the file (length, rate, tracks) unless they are still known;
    // false when no reader opens it as this input's media. With reason, the file was
    // just chosen by the user, who is told why it did not open by the caller: reason is
    // set to that, and nothing is told here.
    bool openMedia(std::string* reason = nullptr);
    // The track the file is read with: the item's, limited to the file's tracks.
    int effectiveTrack() const;
    // The facts are read again at the next use.
    void forgetFacts();
    // Whether the facts were read since the media caches were last cleared.
    bool openedInCurrentGeneration() const;
    // The stamp of facts read now: the media caches' generation, never 0.
    static int currentGeneration();
    // The audio track count of the file opened as video; 0 when it has no sound.
    int audioTrackCount() const;
    // The file's description for the information tooltip: the path alone when no
    // reader opens it; empty while no file is set.
    std::wstring makeInformationText() const;

    // The edit events both inputs answer alike: a file given to the object, and the
    // file item changed by the user.
    bool onMediaEvent(EffectEvent& event);
    // Makes the play range and the object's length match the media; with reset the
    // whole media plays. Only ever shortens the object without reset.
    void applyMediaLength(EffectEvent& event, bool reset);
    // The object's length becomes that of the play range at the current speed.
    bool fitObjectLength(EffectEvent& event);
    // A cut or trim of the object: the media stays under the same timeline frames.
    bool onObjectRangeChanged(EffectEvent& event);

protected:
    // The picture at the frame's media time, a YUV picture converted with the colour
    // table and range given; null when the file does not open as video.
    std::unique_ptr<Media::ResourceBuffer> readPicture(RenderContext& section, const Media::ColorInfo& colours);
    void preloadPicture(RenderContext& section);
    // The sound of the section's samples at their media time; null past the media's end,
    // outside the play range, or when the file has no sound.
    std::unique_ptr<Media::AudioBuffer> readSound(RenderContext& section);
    void preloadSound(RenderContext& section);
    // The same for the samples of a video section's frame.
    std::shared_ptr<Media::AudioBlockBuffer> readFrameSound(
        RenderContext& section, const Render::AudioSampleRecord& samples);
    void preloadFrameSound(RenderContext& section, const Render::AudioSampleRecord& samples);
    // The timeline's summary of the file's sound on its track: empty while the file has no
    // sound or the summary is still being built (the cache then builds it).
    std::shared_ptr<Media::WaveformBuffer> readWaveform();
    // Where the sound of the section's time lies in that summary, in pairs.
    float waveformPosition(RenderContext& section) const;
    bool hasFileExtension(const std::wstring& path) const;
    // トラック is offered only while the file has several tracks.
    void updateTrackItem();

private:
    // Where the audio cache reads the section's sound.
    struct AudioStart {
        Cache::AudioCache::SamplePosition position;
        int count = 0;
        double offset = 0;
        double speed = 1;
    };
    // False when the section is silent.
    bool findAudioStart(RenderContext& section, AudioStart& start);
    bool findAudioStart(
        RenderContext& section, const SceneRate& rate, const Render::AudioSampleRecord& samples, AudioStart& start);

    EffectItemFile& file_;
    EffectItemInteger* track_;
    // The render workers read the facts at the same time; the first after a change of
    // generation reads them again.
    mutable std::mutex factsMutex_;
};

} // namespace Effect
