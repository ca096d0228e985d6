// Effect::AudioFileInput: the render side of the audio-file input: the sound of the frame's media time
// through the media caches, with the timing of the play position and speed items.
#pragma once

#include <memory>
#include <string>

#include "builtin/input/MediaFileInput.h"
#include "catalogue/AudioLoad.h"

namespace Effect {

class AudioFileInput : public AudioLoad, public MediaFileInput {
public:
    AudioFileInput();
    std::shared_ptr<EffectBase> createInstance() override;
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
};

} // namespace Effect
