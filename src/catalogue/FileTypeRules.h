// What a file dropped or opened by the user becomes: whether it can be an object at all,
// and which input effect reads it. The media readers live above the catalogue, so the
// program hands in what they know.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Effect {

class FileTypeRules {
public:
    // What the media readers found in an opened file.
    struct MediaFacts {
        bool hasVideo = false;
        bool hasAudio = false;
        int32_t frameCount = 0;
    };
    struct MediaReaders {
        // Whether a reader of video or audio takes this lower-cased extension.
        std::function<bool(const std::wstring& extension)> isMediaExtension;
        // Opens the file (video first, then audio); nullopt when no reader opens it.
        std::function<std::optional<MediaFacts>(const std::wstring& path)> open;
        // Whether the image readers take this lower-cased extension (model textures).
        std::function<bool(const std::wstring& extension)> isImageExtension;
    };

    explicit FileTypeRules(MediaReaders readers);

    // Decided by the extension alone; the file is not opened.
    bool isObjectFile(const std::wstring& path) const;
    // The display name of the input effect for the file; empty when none reads it.
    std::wstring getInputEffectNameForFile(const std::wstring& path) const;

private:
    MediaReaders readers_;
};

} // namespace Effect
