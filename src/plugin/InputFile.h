// A media file opened by a reader: its streams' description and the frame and
// audio reads. The same file may be read from several threads at once.
#pragma once

#include <cstdint>
#include <memory>

#include "media/PixelFormat.h"

namespace Media {
class ImageBuffer;
class AudioBlockBuffer;
} // namespace Media

namespace Plugin {

class InputPlugin;

class InputFile {
public:
    static constexpr uint32_t flagVideo = 1;
    static constexpr uint32_t flagAudio = 2;
    static constexpr uint32_t flagMultiTrack = 4;
    static constexpr uint32_t flagTimeToFrame = 8; // the file converts times to frames itself

    InputFile() = default;
    virtual ~InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // One frame in the file's pixel format and size. Base: "not implement.".
    virtual std::shared_ptr<Media::ImageBuffer> readVideo(int32_t frame);
    // One second of audio: samples block × sample rate up to (block + 1) × sample rate.
    // Base: "not implement.".
    virtual std::shared_ptr<Media::AudioBlockBuffer> readAudio(int32_t block);
    // The frame shown at seconds: rate × seconds / scale rounded half away from zero,
    // kept within 0 … frame count − 1.
    virtual int32_t timeToFrame(double seconds);

    InputPlugin* reader = nullptr; // the reader that opened the file (set by the input service)
    uint32_t flags = 0;
    int32_t frameCount = 0;
    Media::PixelFormat pixelFormat = Media::PixelFormat::unknown;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t rate = 0;
    uint32_t scale = 0;
    int32_t videoTrackCount = 0;
    int64_t audioSampleCount = 0; // per channel
    int32_t audioFormatTag = 0; // 1 PCM, 3 IEEE float
    int32_t bitsPerSample = 0;
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t audioTrackCount = 0;
};

} // namespace Plugin
