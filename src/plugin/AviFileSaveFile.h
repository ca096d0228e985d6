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
    // frames written. An export that fails part-way (a full disk, the part limit) never
    // replaces an earlier file: the frames written until then are kept as a complete,
    // shorter file (dropping frames from the end while its index does not fit), under the
    // target's name when none was there, else beside it under a partial name, and the
    // error thrown names that file. Nothing is kept when no frame fits.
    bool save() override;

    // Tests shrink the part limit to reach OpenDML with small files, and stand for a full disk.
    void setPartLimit(int64_t bytes) { partLimit_ = bytes; }
    void limitCapacity(int64_t bytes) { capacity_ = bytes; }
    // Tests flush in small steps to reach the flushes of a long export.
    void setFlushStep(int64_t bytes) { flushStep_ = bytes; }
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

    // Where a frame began: what cutting the file back to it restores.
    struct FrameMark {
        int64_t position;
        size_t entries;
        uint32_t frames;
        uint64_t samples;
    };

    void writeHeader();
    void writeAlignment();
    void writeFrame(int32_t frame);
    // One frame's chunk of size bytes, indexed.
    void writeVideoChunk(const uint8_t* bytes, uint32_t size);
    // A frame in any other form through the shared scratch buffer into the file's rows.
    void writeConverted(const Media::ImageBuffer& image);
    // Counts the finished part and begins the next one.
    void changeRiffChunk();
    void finishPart();
    // finishPart, or on failure the file and the indexes as they were before it.
    void finishPartOrRestore();
    // Cuts the file back to the frame's start and forgets the frame and those after it.
    void rollBack(const FrameMark& mark);
    // Finishes a file whose export stopped: drops frames of the current part from the end
    // until its index fits; false when nothing can be kept.
    bool finishEarly(std::vector<FrameMark>& marks);
    void writeStandardIndex(uint16_t stream, SuperIndex& super, int64_t superPos, uint32_t duration, uint32_t count);
    void patchHeaders();

    VideoType video_;
    AudioType audio_;
    int64_t partLimit_ = defaultPartLimit;
    int64_t capacity_ = INT64_MAX;
    int64_t flushStep_ = BackgroundFlush::defaultStep;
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
