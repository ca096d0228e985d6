#include "app/FileInputRules.h"

#include "app/MediaFileRules.h"
#include "plugin/InputFile.h"
#include "plugin/InputService.h"

namespace App {

FileInputRules::FileInputRules(Plugin::InputService& input)
    : input_(input)
    , rules_(Menu::MediaFileRules::readersOf(input))
{
}

bool FileInputRules::isObjectFile(const std::wstring& path) const { return rules_.isObjectFile(path); }

std::wstring FileInputRules::inputEffectNameForFile(const std::wstring& path) const
{
    return rules_.getInputEffectNameForFile(path);
}

std::optional<Edit::MediaFileInfo> FileInputRules::openMediaFile(const std::wstring& path) const
{
    const auto file = input_.openMediaFile(path);
    if (!file)
        return std::nullopt;
    Edit::MediaFileInfo info;
    info.hasVideo = (file->flags & Plugin::InputFile::flagVideo) != 0;
    if (info.hasVideo) {
        info.width = file->width;
        info.height = file->height;
        info.rate = int32_t(file->rate);
        info.scale = int32_t(file->scale);
    }
    info.hasAudio = (file->flags & Plugin::InputFile::flagAudio) != 0;
    if (info.hasAudio)
        info.audioRate = file->sampleRate;
    return info;
}

void FileInputRules::install(Edit::CommandHooks& hooks) const
{
    hooks.inputEffectNameForFile = [this](const std::wstring& path) { return inputEffectNameForFile(path); };
    hooks.openMediaFile = [this](const std::wstring& path) { return openMediaFile(path); };
}

} // namespace App
