// Effect::MovieFileInput.
#include "builtin/input/MovieFileInput.h"

#include "effect/core/EffectEvent.h"
#include "effect/item/ItemControlFactory.h"
#include "media/AudioBuffer.h"
#include "media/ResourceBuffer.h"
#include "render/InputAccess.h"

namespace Effect {

MovieFileInput::MovieFileInput()
    : MediaInput(Cache::InputAccess::kindVideo)
{
}

std::shared_ptr<EffectBase> MovieFileInput::createInstance() { return std::make_shared<MovieFileInput>(); }

std::unique_ptr<Media::ResourceBuffer> MovieFileInput::inputVideo(RenderContext& section)
{
    return readPicture(section, Media::ColorInfo { yuv.colorSpace, yuv.range });
}

void MovieFileInput::preInputVideo(RenderContext& section) { preloadPicture(section); }

bool MovieFileInput::onEvent(EffectEvent& event)
{
    const bool result = onMediaEvent(event);
    // 音声付き tells the object's audio side whether the file brings sound.
    if (event.code == EffectEvent::fileGiven
        || (event.code == EffectEvent::itemChanged && event.item != &speed && event.item != &track))
        withAudio.value = openedInCurrentGeneration() && hasAudio ? 1 : 0;
    return result;
}

int MovieFileInput::getAudioTrackInfo(int query)
{
    switch (query) {
    case 0:
        return file.path.empty() ? 0 : withAudio.value;
    case 1:
        return audioTrackCount();
    default:
        return 0;
    }
}

} // namespace Effect
