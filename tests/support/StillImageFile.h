// A one-frame video file read through the image service, for the test and bench input
// accesses that open image files the way the input service's image reader does.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "media/ImageService.h"
#include "render/InputAccess.h"

namespace TestSupport {

class StillImageFile : public Cache::InputAccess::File {
public:
    using Info = Cache::InputAccess::Info;

    // The description of a still image: video only, one frame.
    static Info stillInfo()
    {
        Info info;
        info.flags = Info::flagVideo;
        info.frameCount = 1;
        return info;
    }

    StillImageFile(std::wstring path, Info info)
        : File(std::move(info))
        , path_(std::move(path))
    {
    }

    // A file that cannot be decoded gives no image, as with the input service's own files.
    std::shared_ptr<Media::ImageBuffer> readVideo(int32_t) override
    {
        try {
            return Media::ImageService::loadFromFile(path_);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    std::shared_ptr<Media::AudioBlockBuffer> readAudio(int32_t) override { return nullptr; }
    int32_t timeToFrame(double) override { return 0; }

private:
    std::wstring path_;
};

} // namespace TestSupport
