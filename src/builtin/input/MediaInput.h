// Effect::MediaInput: the movie and audio file inputs read their file the same way: the
// sound of the frame's media time, the timeline's waveform, the events of the file and
// track items, all through MediaFileInput, with the catalogue's items of the input.
#pragma once

#include <memory>
#include <string>

#include "builtin/input/FileInput.h"
#include "builtin/input/MediaFileInput.h"
#include "effect/core/EffectEvent.h"
#include "media/AudioBuffer.h"

namespace Effect {

// Load: the catalogue's definition of the input, with the items playPosition, speed,
// file, track and loop.
template <class Load> class MediaInput : public FileInput<Load>, public MediaFileInput {
public:
    // kind: the media the file is opened as (Cache::InputAccess::kindVideo or kindAudio).
    explicit MediaInput(int kind)
        : MediaFileInput({ Load::playPosition, this->speed, this->file, &this->track, &(Load::loop) }, kind)
    {
    }

    std::unique_ptr<Media::AudioBuffer> inputAudio(RenderContext& section) override { return readSound(section); }
    void preInputAudio(RenderContext& section) override { preloadSound(section); }
    std::shared_ptr<Media::WaveformBuffer> getWaveform() override { return readWaveform(); }
    float getWaveformPosition(RenderContext& section) override { return waveformPosition(section); }
    bool onEvent(EffectEvent& event) override { return onMediaEvent(event); }
    bool isSupportedFile(const std::wstring& path) override { return hasFileExtension(path); }
    void updateItemState() override { updateTrackItem(); }
};

} // namespace Effect
