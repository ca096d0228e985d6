// Effect::MovieFileInput: the render side of the movie-file input: the picture of the
// frame's media time through the image cache and the object's sound through the audio
// cache, with the timing of the play position and speed items.
#pragma once

#include <memory>
#include <string>

#include "catalogue/MovieLoad.h"
#include "effect/media/InputMovieEffect.h"
#include "render/AudioCache.h"
#include "render/CacheInstance.h"

namespace Effect {

class MovieFileInput : public MovieLoad, public Cache::CacheInstance, public InputMovieEffect {
public:
    MovieFileInput();
    std::shared_ptr<EffectBase> createInstance() override;

    // The picture at the frame's media time; null when the file does not open as video.
    std::unique_ptr<Media::ResourceBuffer> inputVideo(RenderContext& section) override;
    // Queues the decode of that picture.
    void preInputVideo(RenderContext& section) override;
    // The sound of the section's samples at their media time; null past the media's end,
    // outside the play range, or when the file has no sound.
    std::unique_ptr<Media::AudioBuffer> inputAudio(RenderContext& section) override;
    // Queues the sound blocks inputAudio will read.
    void preInputAudio(RenderContext& section) override;
    // The file name after the last '/', or the effect's name while no file is set.
    const wchar_t* getDisplayName() const override;
    bool isSupportedFile(const std::wstring& path) override;
    // トラック is offered only while the file has several tracks.
    void updateItemState() override;

    // A file given to the object: stored with its path variable expanded; the facts of
    // the former file are forgotten.
    void assignFile(const std::wstring& path);
    // Reads the facts of the file (length, rate, tracks) unless they are still known;
    // false when no reader opens it as this input's media.
    bool openMedia();
    // The track the file is read with: the item's, limited to the file's tracks.
    int effectiveTrack() const;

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
};

} // namespace Effect
