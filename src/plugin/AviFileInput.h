// An opened AVI file: its frame and audio-chunk indexes, its decoders and the reads.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/File.h"
#include "media/AudioDecompressor.h"
#include "media/BitmapHeader.h"
#include "media/VideoDecompressor.h"
#include "plugin/CompressedAudioFeed.h"
#include "plugin/InputFile.h"

namespace Plugin {

class FrameScratch;

class AviFileInput : public InputFile {
public:
    struct VideoEntry {
        uint64_t offset = 0; // of the frame's data
        uint32_t size = 0;
        uint8_t delta = 0; // 1: not a key frame
    };
    struct AudioEntry {
        uint64_t position = 0; // stream bytes before this chunk
        uint64_t offset = 0;
        uint32_t size = 0;
    };

    // Parses path and sets the decoders up; a file with no usable stream leaves flags 0.
    // A file that cannot be parsed throws.
    void open(const std::wstring& path);

    // Frame f (kept within the file's frames). A frame the decoder cannot decode throws:
    // no earlier picture stands in for it.
    std::shared_ptr<Media::ImageBuffer> readVideo(int32_t frame) override;
    // Samples second × rate up to (second + 1) × rate − 1; silence past the stream.
    std::shared_ptr<Media::AudioBlockBuffer> readAudio(int32_t second) override;

private:
    friend class AviFileParse;
    bool setUpVideo();
    bool setUpAudio();
    // The frames whose bytes start a run of pictures (key frames with bytes), and the
    // next frame after f that has bytes.
    bool startsPictures(int32_t f) const;
    int32_t nextPicture(int32_t f) const;
    // The picture of frame shown (a frame with bytes) into image, through the decoder.
    void decodePicture(int32_t shown, Media::ImageBuffer& image, FrameScratch& scratch);
    void readAudioConverted(int32_t second, uint8_t* out, uint32_t need);

    System::File videoFile_;
    System::File audioFile_;
    uint64_t fileSize_ = 0;
    std::vector<VideoEntry> videoIndex_;
    std::vector<AudioEntry> audioIndex_;
    uint32_t codecCode_ = 0;
    Media::VideoDecompressor video_;
    Media::BitmapHeader outputHeader_; // of the frames handed to the image conversion
    bool decompress_ = false;
    Media::AudioDecompressor audio_;
    CompressedAudioFeed audioFeed_;
    bool convertAudio_ = false;
    int32_t lastFrame_ = -256; // the frame whose picture the decoder gave last
    int32_t nextPacket_ = 0; // the frame whose packet the decoder takes next
    // The last picture went straight into the image handed out, so the decompressor's
    // buffer does not hold it.
    bool outputElsewhere_ = false;
    int32_t lastSecond_ = -256;
    size_t nextAudioEntry_ = 0;
    uint32_t audioBlockSize_ = 0;
    uint32_t audioRate_ = 0;
    uint32_t audioScale_ = 0;
    uint32_t audioLength_ = 0;
    std::mutex videoMutex_; // the video decoder's state and file position
    std::mutex audioMutex_; // the audio converter's state and file position
};

} // namespace Plugin
