// The parse of an AVI file while it is opened: headers, stream choice and the indexes,
// every count, size and offset checked against the file's own size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/File.h"
#include "plugin/RiffFile.h"

namespace Plugin {

class AviFileInput;

class AviFileParse {
public:
    explicit AviFileParse(AviFileInput& input);
    // Fills the input's stream descriptions and indexes; throws when the file cannot be read.
    void open(const std::wstring& path);

    // Whether two four-character codes name the same thing: letters compare without
    // case, and 0, "DIB " and 00 "DIB" all mean plain RGB.
    static bool sameCode(uint32_t a, uint32_t b);
    // The two-character chunk prefix of stream n ("00" … "09", "0a" …); 0 past 255.
    static uint16_t streamPrefix(uint32_t n);

private:
    void readStreamHeader(Media::RiffFile::Range& list, uint32_t n);
    void readSuperIndex(Media::RiffFile::Range& list);
    void readStandardIndex(uint64_t offset);
    void readIdx1(const Media::RiffFile::Range& idx1, const Media::RiffFile::Range& movi);
    void scanMovi(const Media::RiffFile::Range& movi);
    void checkRoom() const;
    void addVideo(uint64_t offset, uint32_t size, bool delta);
    void addAudio(uint64_t offset, uint32_t size);
    bool isChunk(uint32_t code, uint16_t prefix, const char (&suffix)[3]) const;

    AviFileInput& input_;
    System::File file_;
    Media::RiffFile* riff_ = nullptr;
    std::vector<uint64_t> superOffsets_;
    uint16_t videoPrefix_ = 0;
    uint16_t audioPrefix_ = 0;
    bool openDml_ = false;
    uint64_t audioBytes_ = 0;
};

} // namespace Plugin
