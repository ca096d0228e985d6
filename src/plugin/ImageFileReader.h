// The built-in reader of uncompressed 24- and 32-bit BMP and TGA still images.
#pragma once

#include <memory>
#include <string>

#include "foundation/File.h"
#include "plugin/InputFile.h"
#include "plugin/InputPlugin.h"

namespace Plugin {

class ImageFileReader : public InputPlugin {
public:
    ImageFileReader();

    // A BMP or TGA (by extension) whose header this reader accepts; empty otherwise.
    // An image too large to hold in memory throws "image size too large.".
    std::shared_ptr<InputFile> open(const std::wstring& path, uint32_t track) override;

    // A one-frame file whose pixels start at an offset of the file.
    class StillImageFile : public InputFile {
    protected:
        // Describes the image and where its pixels start; throws when the image cannot
        // be held in memory.
        void describe(const std::wstring& path, uint32_t dataOffset, uint16_t bits, uint32_t w, uint32_t h);
        // The file opened again at the pixels, checked to hold bytes more: a file too short
        // for its header's claims fails before anything is allocated.
        System::File openPixels(uint64_t bytes) const;

    private:
        std::wstring fileName_;
        uint32_t dataOffset_ = 0;
    };

    // The pixels of an uncompressed BMP file, top row first in the image.
    class InputBmpImageFile : public StillImageFile {
    public:
        // Empty when the header is not one of the accepted layouts or cannot be read.
        static std::shared_ptr<InputBmpImageFile> open(const std::wstring& path);
        std::shared_ptr<Media::ImageBuffer> readVideo(int32_t frame) override;

    private:
        bool topDown_ = false; // a negative height in the header: rows stored top row first
    };

    // The pixels of an uncompressed true-colour TGA file.
    class InputTgaImageFile : public StillImageFile {
    public:
        static std::shared_ptr<InputTgaImageFile> open(const std::wstring& path);
        std::shared_ptr<Media::ImageBuffer> readVideo(int32_t frame) override;

    private:
        uint64_t imageBytes_ = 0;
        uint32_t rowBytes_ = 0;
        int rowDirection_ = -1; // +1 rows stored top row first, -1 bottom row first
    };
};

} // namespace Plugin
