// Effect::MovieFileInput: the render side of the movie-file input: the picture of the frame's media time and its sound
// through the media caches, with the timing of the play position and speed items.
#pragma once

#include <memory>
#include <string>

#include "builtin/input/MediaFileInput.h"
#include "catalogue/MovieLoad.h"

namespace Effect {

class MovieFileInput : public MovieLoad, public MediaFileInput {
public:
    MovieFileInput();
    std::shared_ptr<EffectBase> createInstance() override;

    std::unique_ptr<Media::ResourceBuffer> inputVideo(RenderContext& section) override;
    void preInputVideo(RenderContext& section) override;
    std::unique_ptr<Media::AudioBuffer> inputAudio(RenderContext& section) override;
    void preInputAudio(RenderContext& section) override;
    // The file name after the last '/', or the effect's name while no file is set.
    const wchar_t* getDisplayName() const override;
    std::shared_ptr<Media::WaveformBuffer> getWaveform() override;
    float getWaveformPosition(RenderContext& section) override;
    bool onEvent(EffectEvent& event) override;
    // The file row shows the information tooltip of the effect.
    void attachSetting(ItemControlParent& block) override;
    bool isSupportedFile(const std::wstring& path) override;
    void updateItemState() override;
    // 0: whether the file brings sound (音声付き); 1: the file's number of audio tracks
    // when it has sound.
    int getAudioTrackInfo(int query) override;
};

} // namespace Effect
