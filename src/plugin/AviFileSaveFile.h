// Plugin::AviFileSaveFile: one export as an uncompressed AVI file with a video and an
// audio stream, continuing in OpenDML form (AVIX parts, super and standard indexes)
// once a RIFF part grows past the part limit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plugin/AviChunkFile.h"
#include "plugin/OutputFile.h"

namespace Plugin {

class AviFileSaveFile : public OutputFile {
public:
    struct VideoType {
        Media::PixelFormat format;
        uint16_t bitCount;
        uint32_t compression;
    };
    struct AudioType {
        uint16_t formatTag;
        uint16_t bitsPerSample;
    };
    // The settings' values to formats; an unknown value gives 24-bit RGB / 16-bit PCM.
    static VideoType videoTypeOf(const std::wstring& value);
    static AudioType audioTypeOf(const std::wstring& value);

    static constexpr int64_t defaultPartLimit = 0x7E000000;
    static constexpr int maxParts = 100;

    AviFileSaveFile(std::wstring path, const SceneFormat& scene, std::shared_ptr<OutputFrameSource> source,
        Caches& caches, const std::wstring& videoType, const std::wstring& audioType);

    // Writes the whole file; a cancelled export still ends with a complete file of the
    // frames written. When the disk fills up, the file is finished at the last complete
    // frame and put in place, and the write error is thrown. Any other failure leaves a
    // previous file of that name untouched.
    bool save() override;

    // Tests shrink the part limit to reach OpenDML with small files, and stand for a full disk.
    void setPartLimit(int64_t bytes) { partLimit_ = bytes; }
    void limitCapacity(int64_t bytes) { capacity_ = bytes; }
    // The video look-ahead save raises the export to, so the next frames render while this
    // one is converted and written; 1 renders one frame at a time.
    static constexpr int32_t defaultFramesInFlight = 4;
    void setFramesInFlight(int32_t lookAhead) { framesInFlight_ = lookAhead; }

private:
    struct IndexEntry {
        int64_t position; // of the chunk header
        uint32_t size;
        uint16_t stream;
    };
    using SuperIndex = std::array<uint8_t, 1624>;

    void writeHeader();
    void writeAlignment();
    void writeFrame(int32_t frame);
    void changeRiffChunk();
    void finishPart();
    void writeStandardIndex(uint16_t stream, SuperIndex& super, int64_t superPos, uint32_t duration, uint32_t count);
    void patchHeaders();
    // Covers what a cut-short write left past the write position with a JUNK chunk.
    void coverTail();

    VideoType video_;
    AudioType audio_;
    int64_t partLimit_ = defaultPartLimit;
    int64_t capacity_ = INT64_MAX;
    int32_t framesInFlight_ = defaultFramesInFlight;
    AviChunkFile* file_ = nullptr;

    int64_t riffPos_ = 0;
    int64_t moviPos_ = 0;
    int64_t avihPos_ = 0;
    std::array<int64_t, 2> strhPos_ {};
    std::array<int64_t, 2> superPos_ {};
    int64_t odmlPos_ = 0;
    std::array<uint8_t, 56> avih_ {};
    std::array<std::array<uint8_t, 64>, 2> strh_ {};
    std::array<SuperIndex, 2> super_ {};
    std::array<uint8_t, 260> odml_ {};

    int64_t partBegin_ = 0;
    int32_t partsFinished_ = 0;
    uint32_t framesBeforePart_ = 0;
    uint64_t samplesBeforePart_ = 0;
    bool openDml_ = false;

    uint32_t videoFrames_ = 0;
    uint64_t audioSamples_ = 0;
    uint32_t maxVideoChunk_ = 0;
    uint32_t maxAudioChunk_ = 0;
    std::vector<IndexEntry> partIndex_;
};

} // namespace Plugin
