/*
 * Answers the edit commands' questions about a file: which input effect takes it, why none does,
 * and which streams it holds. Effect names come from the rules built with the input service's
 * readers at construction; failure reasons and streams are asked of the service at each call.
 * install() hands these three answers over as callbacks.
 */
#include "app/FileInputRules.h"

#include "app/MediaFileRules.h"
#include "foundation/File.h"
#include "foundation/StringHelper.h"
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

std::wstring FileInputRules::whyNoInputForFile(const std::wstring& path) const
{
    if (System::File::isDirectory(path))
        return L"a folder, not a file";
    // The reader's failure: its first line says what went wrong, the rest is in the log.
    const std::string reason = input_.unreadableReason(path);
    // Without a line break find gives npos and substr keeps the whole text; "bad header\ndetails"
    // becomes "bad header".
    if (!reason.empty())
        return System::toWide(reason.substr(0, reason.find('\n')));
    return L"no reader takes files of this kind";
}

std::optional<Edit::MediaFileInfo> FileInputRules::openMediaFile(const std::wstring& path) const
{
    const auto file = input_.openMediaFile(path);
    if (!file)
        return std::nullopt;
    // Size and rate are filled in only for a stream that exists, so hasVideo and hasAudio must be
    // read before them.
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

// The callbacks hold this, so the object must neither move nor go while the hooks can still be
// called.
void FileInputRules::install(Edit::CommandHooks& hooks) const
{
    hooks.inputEffectNameForFile = [this](const std::wstring& path) { return inputEffectNameForFile(path); };
    hooks.openMediaFile = [this](const std::wstring& path) { return openMediaFile(path); };
    hooks.whyNoInputForFile = [this](const std::wstring& path) { return whyNoInputForFile(path); };
}

} // namespace App
