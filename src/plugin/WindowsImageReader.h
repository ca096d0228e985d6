// The built-in reader of image files the image-file layer decodes (PNG, JPEG, BMP,
// GIF): the first frame as 8-bit RGBA with straight alpha.
#pragma once

#include <memory>
#include <string>

#include "plugin/InputFile.h"
#include "plugin/InputPlugin.h"

namespace Plugin {

class WindowsImageReader : public InputPlugin {
public:
    WindowsImageReader();

    // The file when its first frame decodes; a file that is no image at all throws the
    // decoder's error, which ends the open attempt.
    std::shared_ptr<InputFile> open(const std::wstring& path, uint32_t track) override;

    class WindowsImageFile : public InputFile {
    public:
        explicit WindowsImageFile(std::wstring fileName);
        // Decodes the file anew; nothing stays open between reads.
        std::shared_ptr<Media::ImageBuffer> readVideo(int32_t frame) override;

    private:
        std::wstring fileName_;
    };
};

} // namespace Plugin
