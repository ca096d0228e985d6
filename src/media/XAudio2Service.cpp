// The sound output's block queue over the platform stream.
#include "media/XAudio2Service.h"

#include <algorithm>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "platform/audio/AudioError.h"

namespace Media {

namespace {

// Building the exception writes the ERROR line of the failed call.
System::Exception toException(const Platform::Audio::AudioError& error, const char* place)
{
    return System::Exception::fromCode(error.call().c_str(), place, error.code(), error.what());
}

} // namespace

XAudio2Service::~XAudio2Service() { release(); }

void XAudio2Service::createPlayer(uint32_t sampleRate) noexcept
{
    try {
        try {
            if (stream_.isOpen() && sampleRate == sampleRate_)
                return;
            openStream(sampleRate);
        } catch (const Platform::Audio::AudioError& error) {
            throw toException(error, "Media::XAudio2Service::createPlayer");
        }
    } catch (const std::exception&) {
        System::Log::warn("Media::XAudio2Service::createPlayer", "audio player initialize failed.");
        try {
            release();
        } catch (const std::exception&) {
            // release only touches a stream that is already closed here
        }
    }
}

// The device cannot change its rate while open: it is opened again at the new rate and
// handed the blocks it had not finished, so a rate change keeps the queued audio.
void XAudio2Service::openStream(uint32_t sampleRate)
{
    const bool reopen = stream_.isOpen();
    if (reopen)
        releasePlayedBuffers();
    const float gain = stream_.gain();
    stream_.open(sampleRate);
    stream_.setGain(gain);
    sampleRate_ = sampleRate;
    if (!reopen)
        return;
    for (const auto& block : queue_)
        stream_.submit(block->dataAs<float>(), block->size());
    if (playing_)
        stream_.start();
}

void XAudio2Service::play()
{
    if (!stream_.isOpen() || playing_)
        return;
    playing_ = true;
    System::Log::info("Media::XAudio2Service::play", "start audio player");
    stream_.start();
}

void XAudio2Service::stop()
{
    if (!stream_.isOpen() || !playing_)
        return;
    playing_ = false;
    System::Log::info("Media::XAudio2Service::stop", "stop audio player");
    stream_.stop();
}

void XAudio2Service::submitBuffer(std::unique_ptr<System::AlignedBuffer> block)
{
    if (!stream_.isOpen() || !block)
        return;
    releasePlayedBuffers();
    try {
        stream_.submit(block->dataAs<float>(), block->size());
    } catch (const Platform::Audio::AudioError& error) {
        throw toException(error, "Media::XAudio2Service::submitBuffer");
    }
    queuedBytes_ += block->size();
    queue_.push_back(std::move(block));
}

void XAudio2Service::releasePlayedBuffers()
{
    const size_t held = stream_.isOpen() ? stream_.buffersQueued() : 0;
    while (queue_.size() > held) {
        queuedBytes_ -= queue_.front()->size();
        queue_.pop_front();
    }
}

void XAudio2Service::clearBuffer()
{
    if (!stream_.isOpen())
        return;
    stream_.flush();
    queue_.clear();
    queuedBytes_ = 0;
}

void XAudio2Service::setVolume(int volume)
{
    if (stream_.isOpen())
        stream_.setGain(static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f);
}

void XAudio2Service::release()
{
    stop();
    clearBuffer();
    stream_.close();
    playing_ = false;
    sampleRate_ = 0;
    queue_.clear();
    queuedBytes_ = 0;
}

} // namespace Media
