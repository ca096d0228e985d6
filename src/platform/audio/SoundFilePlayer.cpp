// The file is decoded whole by SDL's WAVE reader and queued on a device opened in the
// file's own format, so the device plays it on its own thread while the program goes on.
#include "platform/audio/SoundFilePlayer.h"

#include <SDL.h>

#include "platform/audio/AudioError.h"

namespace Platform::Audio {

SoundFilePlayer::~SoundFilePlayer() { stop(); }

void SoundFilePlayer::play(const std::string& path)
{
    stop();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw AudioError("SDL_InitSubSystem", -1, SDL_GetError());
    SDL_AudioSpec format {};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &samples, &length)) {
        const AudioError error("SDL_LoadWAV", -1, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw error;
    }
    format.callback = nullptr;
    format.userdata = nullptr;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    if (device == 0) {
        const AudioError error("SDL_OpenAudioDevice", -1, SDL_GetError());
        SDL_FreeWAV(samples);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw error;
    }
    const int queued = SDL_QueueAudio(device, samples, length);
    SDL_FreeWAV(samples);
    device_ = device;
    if (queued != 0) {
        const AudioError error("SDL_QueueAudio", queued, SDL_GetError());
        stop();
        throw error;
    }
    SDL_PauseAudioDevice(device, 0);
}

void SoundFilePlayer::stop()
{
    if (device_ == 0)
        return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

} // namespace Platform::Audio
