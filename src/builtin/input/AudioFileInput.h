// Effect::AudioFileInput: the render side of the audio-file input: the sound of the frame's media time
// through the media caches, with the timing of the play position and speed items.
#pragma once

#include <memory>

#include "builtin/input/MediaInput.h"
#include "catalogue/AudioLoad.h"

namespace Effect {

class AudioFileInput : public MediaInput<AudioLoad> {
public:
    AudioFileInput();
    std::shared_ptr<EffectBase> createInstance() override;
};

} // namespace Effect
