// Effect::AudioFileInput.
#include "builtin/input/AudioFileInput.h"

#include "render/InputAccess.h"

namespace Effect {

// Ties the MediaInput base to audio sources and otherwise only makes new instances of itself.
AudioFileInput::AudioFileInput()
    : MediaInput(Cache::InputAccess::kindAudio)
{
}

std::shared_ptr<EffectBase> AudioFileInput::createInstance() { return std::make_shared<AudioFileInput>(); }

} // namespace Effect
