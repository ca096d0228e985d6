// One playing stream of interleaved 32-bit float stereo samples on the default sound device.
#pragma once

#include <cstdint>
#include <deque>

namespace Platform::Audio {

// The device copies what it is given, so callers may reuse their memory at once; the
// stream still counts the blocks it was given, so a caller that keeps its own blocks
// can learn how many of the newest ones the device has not finished playing.
// Main thread only.
class OutputStream {
public:
    static constexpr uint32_t bytesPerFrame = 8; // two float channels

    OutputStream() = default;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;
    ~OutputStream();

    // Opens the default device for stereo float at the rate, paused and empty. Throws
    // AudioError when there is no sound system or no device.
    void open(uint32_t sampleRate);
    // Closes the device; queued samples are dropped.
    void close();
    bool isOpen() const { return device_ != 0; }

    void start();
    void stop();
    // Queues bytes (a whole number of frames) scaled by the gain. Throws AudioError.
    void submit(const float* interleaved, uint32_t bytes);
    // Drops everything queued.
    void flush();
    // Gain of the samples submitted from now on, 0 … 1.
    void setGain(float gain) { gain_ = gain; }
    float gain() const { return gain_; }

    // Bytes the device has not played yet.
    uint32_t queuedBytes() const;
    // How many of the newest submitted blocks the device still holds (in part or whole).
    uint32_t buffersQueued();

    // The newest blocks, of the given sizes in submission order, that cover `pending` bytes.
    static uint32_t blocksHolding(const std::deque<uint32_t>& sizes, uint32_t pending);

private:
    uint32_t device_ = 0;
    uint32_t sampleRate_ = 0;
    float gain_ = 1.0f;
    std::deque<uint32_t> submitted_; // sizes of the blocks the device may still hold
    friend struct OutputStreamProbe; // tests read the rate the device was opened at
};

} // namespace Platform::Audio
