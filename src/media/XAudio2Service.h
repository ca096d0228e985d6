// The preview's sound output: one float stereo stream fed with owned blocks by the movie player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "media/AlignedBuffer.h"
#include "platform/audio/OutputStream.h"

namespace Media {

// Keeps every block it submitted until the device is known to be done with it, so the
// player can tell how much audio is waiting. A machine without a sound device plays
// silently: createPlayer logs the failure and every other call then does nothing.
// Main thread only.
class XAudio2Service {
public:
    XAudio2Service() = default;
    XAudio2Service(const XAudio2Service&) = delete;
    XAudio2Service& operator=(const XAudio2Service&) = delete;
    ~XAudio2Service();

    // Makes sure a stream exists for the rate; a failure is logged, never thrown.
    void createPlayer(uint32_t sampleRate) noexcept;
    void play();
    void stop();
    // Takes the block of interleaved float stereo samples; without a stream it is freed.
    void submitBuffer(std::unique_ptr<System::AlignedBuffer> block);
    // Frees the oldest blocks the device has finished playing.
    void releasePlayedBuffers();
    // Drops everything queued on the device and frees every block.
    void clearBuffer();
    // Volume 0 … 100 (clamped) for the samples submitted from now on.
    void setVolume(int volume);
    // Stops, clears and closes the stream.
    void release();

    bool hasPlayer() const { return stream_.isOpen(); }
    bool isPlaying() const { return playing_; }
    size_t queuedBlocks() const { return queue_.size(); }
    uint32_t queuedBytes() const { return queuedBytes_; }
    float gain() const { return stream_.gain(); }

private:
    void openStream(uint32_t sampleRate);

    std::deque<std::unique_ptr<System::AlignedBuffer>> queue_;
    uint32_t queuedBytes_ = 0;
    Platform::Audio::OutputStream stream_;
    uint32_t sampleRate_ = 0;
    bool playing_ = false;
    friend struct XAudio2ServiceProbe; // tests read the rate the stream was opened at
};

} // namespace Media
