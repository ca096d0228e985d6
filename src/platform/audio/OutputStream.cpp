// The stream over SDL's queued audio: the device pulls what was queued on its own thread.
#include "platform/audio/OutputStream.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/audio/AudioError.h"

namespace Platform::Audio {

// Owns one SDL audio device and feeds it by queueing. open leaves the device paused, so start is
// needed before sound comes out. submit notes each block's size in submitted_, and buffersQueued
// compares those sizes with the bytes SDL still holds to tell how many blocks are unfinished.
OutputStream::~OutputStream() { close(); }

void OutputStream::open(uint32_t sampleRate)
{
    // Balances an earlier open, so at most one device and one subsystem reference are held.
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw AudioError("SDL_InitSubSystem", -1, SDL_GetError());
    SDL_AudioSpec want {};
    want.freq = static_cast<int>(sampleRate);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have {};
    // No changes allowed: SDL converts to whatever the device really takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        // Built before the subsystem is shut down, while SDL_GetError still describes the failed
        // open.
        const AudioError error("SDL_OpenAudioDevice", -1, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw error;
    }
    device_ = device;
    sampleRate_ = sampleRate;
}

void OutputStream::close()
{
    if (device_ == 0)
        return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    sampleRate_ = 0;
    submitted_.clear();
}

void OutputStream::start()
{
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 0);
}

void OutputStream::stop()
{
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 1);
}

// Gain is applied here, so a later change affects only blocks submitted after it. SDL_QueueAudio
// copies the data, which lets the scaled samples be a local.
void OutputStream::submit(const float* interleaved, uint32_t bytes)
{
    if (device_ == 0)
        return;
    int result;
    if (gain_ == 1.0f) {
        result = SDL_QueueAudio(device_, interleaved, bytes);
    } else {
        std::vector<float> scaled(interleaved, interleaved + bytes / sizeof(float));
        for (float& sample : scaled)
            sample *= gain_;
        result = SDL_QueueAudio(device_, scaled.data(), bytes);
    }
    if (result != 0)
        throw AudioError("SDL_QueueAudio", result, SDL_GetError());
    // Reached only when SDL accepted the block, so submitted_ matches its queue.
    submitted_.push_back(bytes);
}

void OutputStream::flush()
{
    if (device_ != 0)
        SDL_ClearQueuedAudio(device_);
    submitted_.clear();
}

uint32_t OutputStream::queuedBytes() const { return device_ != 0 ? SDL_GetQueuedAudioSize(device_) : 0; }

// Also forgets the sizes of finished blocks, oldest first.
uint32_t OutputStream::buffersQueued()
{
    const uint32_t held = blocksHolding(submitted_, queuedBytes());
    while (submitted_.size() > held)
        submitted_.pop_front();
    return held;
}

// Walks back from the newest block until the pending bytes are covered. With three blocks of 4096
// and 5000 pending, it returns 2: a partly played block still counts.
uint32_t OutputStream::blocksHolding(const std::deque<uint32_t>& sizes, uint32_t pending)
{
    uint32_t held = 0;
    uint64_t covered = 0;
    for (auto it = sizes.rbegin(); it != sizes.rend() && covered < pending; ++it) {
        covered += *it;
        ++held;
    }
    return held;
}

} // namespace Platform::Audio
