/*
 * Wraps an input service in three callbacks, so that the file-type rules can test extensions and
 * open files without knowing the plug-in classes.
 */
#include "app/MediaFileRules.h"

#include "plugin/InputFile.h"
#include "plugin/InputService.h"

namespace Menu {

Effect::FileTypeRules::MediaReaders MediaFileRules::readersOf(Plugin::InputService& input)
{
    Effect::FileTypeRules::MediaReaders readers;
    readers.isMediaExtension = [&input](const std::wstring& extension) {
        return input.isVideoExtension(extension) || input.isAudioExtension(extension);
    };
    readers.open = [&input](const std::wstring& path) -> std::optional<Effect::FileTypeRules::MediaFacts> {
        // A file that gives no handle becomes nullopt, which is not the same as facts with both
        // flags false: that is an opened file carrying neither flag.
        const auto file = input.openMediaFile(path);
        if (!file)
            return std::nullopt;
        return Effect::FileTypeRules::MediaFacts { (file->flags & Plugin::InputFile::flagVideo) != 0,
            (file->flags & Plugin::InputFile::flagAudio) != 0, file->frameCount };
    };
    readers.isImageExtension = [&input](const std::wstring& extension) { return input.isImageExtension(extension); };
    return readers;
}

} // namespace Menu
