// Adapter from the input service's files to the caches' view of them.
#include "plugin/InputServiceAccess.h"

#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "plugin/InputService.h"

namespace Plugin {
namespace {

Cache::InputAccess::Info describe(const InputFile& file)
{
    Cache::InputAccess::Info info;
    info.flags = file.flags & (InputFile::flagVideo | InputFile::flagAudio | InputFile::flagMultiTrack);
    info.frameCount = file.frameCount;
    info.width = file.width;
    info.height = file.height;
    info.rate = file.rate;
    info.scale = file.scale;
    info.audioSampleCount = file.audioSampleCount;
    info.sampleRate = file.sampleRate;
    info.pixelFormat = Media::toNumber(file.pixelFormat);
    info.videoTrackCount = file.videoTrackCount;
    info.audioTrackCount = file.audioTrackCount;
    info.audioFormatTag = file.audioFormatTag;
    info.channels = file.channels;
    info.bitsPerSample = file.bitsPerSample;
    if (file.reader)
        info.readerName = file.reader->name();
    return info;
}

class AccessFile : public Cache::InputAccess::File {
public:
    explicit AccessFile(std::shared_ptr<InputFile> file)
        : File(describe(*file))
        , file_(std::move(file))
    {
    }

    std::shared_ptr<Media::ImageBuffer> readVideo(int32_t frame) override
    {
        try {
            return file_->readVideo(frame);
        } catch (const std::exception&) {
            return nullptr; // logged when it was raised
        }
    }

    std::shared_ptr<Media::AudioBlockBuffer> readAudio(int32_t block) override
    {
        try {
            return file_->readAudio(block);
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    int32_t timeToFrame(double seconds) override
    {
        try {
            return file_->timeToFrame(seconds);
        } catch (const std::exception&) {
            return 0;
        }
    }

private:
    std::shared_ptr<InputFile> file_;
};

} // namespace

InputServiceAccess::InputServiceAccess(InputService& service)
    : service_(service)
{
}

std::shared_ptr<Cache::InputAccess::File> InputServiceAccess::getInputFile(const std::wstring& path, int kind)
{
    auto file = service_.getInputFile(path, kind);
    if (!file)
        return nullptr;
    return std::make_shared<AccessFile>(std::move(file));
}

void InputServiceAccess::clearFileCache() { service_.clearFileCache(); }

} // namespace Plugin
