// Cache::InputAccess: what the caches and the media effects use of the input service,
// which lives in a higher layer and installs itself through this interface at start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Media {
class AudioBlockBuffer;
class ImageBuffer;
} // namespace Media

namespace Cache {

class InputAccess {
public:
    // Kinds of opening.
    static constexpr int kindVideo = 1;
    static constexpr int kindAudio = 2;

    // The description of an opened file, as its reader gave it.
    struct Info {
        static constexpr uint32_t flagVideo = 1;
        static constexpr uint32_t flagAudio = 2;
        static constexpr uint32_t flagMultiTrack = 4; // the track counts are given

        uint32_t flags = 0;
        int32_t frameCount = 0;
        int32_t width = 0;
        int32_t height = 0;
        uint32_t rate = 0; // frames per second = rate / scale
        uint32_t scale = 0;
        int64_t audioSampleCount = 0; // per channel
        int32_t sampleRate = 0;
        uint32_t pixelFormat = 0; // the picture's format code (Media::PixelFormat)
        int32_t videoTrackCount = 0;
        int32_t audioTrackCount = 0;
        int32_t audioFormatTag = 0; // 1 PCM, 3 IEEE float
        int32_t channels = 0;
        int32_t bitsPerSample = 0;
        std::wstring readerName; // the reader that opened the file
    };

    // An opened media file. Several threads may read the same file at once.
    class File {
    public:
        explicit File(Info info)
            : info_(std::move(info))
        {
        }
        virtual ~File() = default;
        File(const File&) = delete;
        File& operator=(const File&) = delete;

        const Info& info() const { return info_; }
        // One frame in the file's pixel format, or empty.
        virtual std::shared_ptr<Media::ImageBuffer> readVideo(int32_t frame) = 0;
        // Samples block × sample rate up to (block + 1) × sample rate, or empty.
        virtual std::shared_ptr<Media::AudioBlockBuffer> readAudio(int32_t block) = 0;
        // The frame shown at seconds.
        virtual int32_t timeToFrame(double seconds) = 0;

    private:
        Info info_;
    };

    virtual ~InputAccess() = default;

    // The open file of a path (a track prefix included) for kind video or audio; empty when
    // no reader opens it as that kind or the path is empty. Never throws for a file that
    // cannot be opened.
    virtual std::shared_ptr<File> getInputFile(const std::wstring& path, int kind) = 0;
    // The same for a file the user has just chosen, who is told of a failure once by the
    // caller: nothing is told here, reason is set to why the file did not open (the
    // reader's words, that no reader takes its kind or it is not of the kind asked for, or
    // that a still picture's data past its header is damaged), and later reads of the path
    // tell nothing either.
    virtual std::shared_ptr<File> openChosenFile(const std::wstring& path, int kind, std::string& reason)
    {
        reason.clear();
        return getInputFile(path, kind);
    }
    // Closes the files kept open between requests.
    virtual void clearFileCache() = 0;
};

} // namespace Cache
