// Adapter from the input service's files to the caches' view of them.
#include "plugin/InputServiceAccess.h"

#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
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
    using Failed = std::function<void(const std::string& reason)>;

    AccessFile(std::shared_ptr<InputFile> file, Failed failed)
        : File(describe(*file))
        , file_(std::move(file))
        , failed_(std::move(failed))
    {
    }

    std::shared_ptr<Media::ImageBuffer> readVideo(int32_t frame) override
    {
        try {
            // The file opened as a video, so every frame has a picture: none is a failure
            // (a reader that finds the picture damaged only past its header says so this way).
            auto image = file_->readVideo(frame);
            if (!image)
                failed_("the picture could not be read.");
            return image;
        } catch (const std::exception& e) {
            failed_(e.what()); // logged when it was raised
            return nullptr;
        }
    }

    std::shared_ptr<Media::AudioBlockBuffer> readAudio(int32_t block) override
    {
        try {
            return file_->readAudio(block);
        } catch (const std::exception& e) {
            failed_(e.what());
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
    Failed failed_;
};

// The first frame decoded whole; its failure is logged where it is raised.
bool readsWhole(InputFile& file)
{
    try {
        return file.readVideo(0) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

InputServiceAccess::InputServiceAccess(InputService& service, Tell tell)
    : service_(service)
{
    told_->tell = std::move(tell);
}

std::wstring InputServiceAccess::unreadableText(const std::wstring& path, const std::string& reason)
{
    // The failure's first line says what went wrong; its notes and place are in the log.
    const std::string summary = reason.substr(0, reason.find('\n'));
    return Translate::TranslateService::shown(Translate::TranslateService::Message, L"ファイルの読み込みに失敗しました")
        + L"\n" + path + L"\n\n" + System::toWide(summary);
}

void InputServiceAccess::tellOnce(Told& told, const std::wstring& path, const std::string& reason)
{
    {
        std::lock_guard lock(told.mutex);
        if (!told.paths.insert(path).second)
            return;
    }
    if (told.tell)
        told.tell(unreadableText(path, reason));
}

std::shared_ptr<Cache::InputAccess::File> InputServiceAccess::getInputFile(const std::wstring& path, int kind)
{
    auto file = service_.getInputFile(path, kind);
    if (!file) {
        if (const std::string reason = service_.unreadableReason(path); !reason.empty())
            tellOnce(*told_, path, reason);
        return nullptr;
    }
    return wrap(std::move(file), path);
}

std::shared_ptr<Cache::InputAccess::File> InputServiceAccess::openChosenFile(
    const std::wstring& path, int kind, std::string& reason)
{
    auto file = service_.getInputFile(path, kind, &reason);
    // A still picture is read whole before the row takes it: its header may be sound while
    // the data past it is damaged or cut short, and the object would lose the picture it had
    // for one that never shows. Stills are opened anew for every request, so nothing of
    // this read stays behind.
    if (file && kind == kindVideo && file->frameCount <= 1 && !readsWhole(*file)) {
        reason = damagedPicture;
        file = nullptr;
    }
    if (file)
        return wrap(std::move(file), path);
    // The chooser tells the user; a frame asking for the file later tells nothing more.
    std::lock_guard lock(told_->mutex);
    told_->paths.insert(path);
    return nullptr;
}

std::shared_ptr<Cache::InputAccess::File> InputServiceAccess::wrap(
    std::shared_ptr<InputFile> file, const std::wstring& path) const
{
    return std::make_shared<AccessFile>(
        std::move(file), [path, told = told_](const std::string& reason) { tellOnce(*told, path, reason); });
}

void InputServiceAccess::clearFileCache() { service_.clearFileCache(); }

} // namespace Plugin
