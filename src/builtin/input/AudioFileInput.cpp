// Effect::AudioFileInput.
#include "builtin/input/AudioFileInput.h"

#include "effect/item/ItemControlFactory.h"
#include "media/AudioBuffer.h"
#include "media/ResourceBuffer.h"
#include "render/InputAccess.h"

namespace Effect {

AudioFileInput::AudioFileInput()
    : MediaFileInput(
        { AudioLoad::playPosition, speed, file, &track, &(AudioLoad::loop) }, Cache::InputAccess::kindAudio)
{
}

std::shared_ptr<EffectBase> AudioFileInput::createInstance() { return std::make_shared<AudioFileInput>(); }

std::unique_ptr<Media::AudioBuffer> AudioFileInput::inputAudio(RenderContext& section) { return readSound(section); }

void AudioFileInput::preInputAudio(RenderContext& section) { preloadSound(section); }

const wchar_t* AudioFileInput::getDisplayName() const
{
    const wchar_t* name = fileName();
    return name ? name : EffectBase::getDisplayName();
}

std::shared_ptr<Media::WaveformBuffer> AudioFileInput::getWaveform() { return readWaveform(); }

float AudioFileInput::getWaveformPosition(RenderContext& section) { return waveformPosition(section); }

bool AudioFileInput::onEvent(EffectEvent& event) { return onMediaEvent(event); }

bool AudioFileInput::isSupportedFile(const std::wstring& path) { return hasFileExtension(path); }

void AudioFileInput::updateItemState() { updateTrackItem(); }

void AudioFileInput::attachSetting(ItemControlParent& block) { block.setCommandCallback(file); }

} // namespace Effect
