// Plays a short sound file (a WAVE file) on the default sound device without waiting for
// it: the notice sounds the program gives, such as the end of a file export.
#pragma once

#include <cstdint>
#include <string>

namespace Platform::Audio {

// Main thread only. One sound at a time: a new one replaces the one still playing; the
// device is closed when the next sound starts or the player goes.
class SoundFilePlayer {
public:
    SoundFilePlayer() = default;
    SoundFilePlayer(const SoundFilePlayer&) = delete;
    SoundFilePlayer& operator=(const SoundFilePlayer&) = delete;
    ~SoundFilePlayer();

    // Starts the file (path in UTF-8) and returns at once. Throws AudioError when the file
    // cannot be read as a WAVE file or no sound device opens.
    void play(const std::string& path);
    void stop();

private:
    uint32_t device_ = 0;
};

} // namespace Platform::Audio
