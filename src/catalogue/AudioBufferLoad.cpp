// Definition of the "オーディオバッファ" input.
#include "catalogue/AudioBufferLoad.h"

namespace Effect {

AudioBufferLoad::AudioBufferLoad()
    : EffectBase(L"オーディオバッファ", typeInput, mediaAudio, L"")
{
}

std::shared_ptr<EffectBase> AudioBufferLoad::createInstance() { return std::make_shared<AudioBufferLoad>(); }

} // namespace Effect
