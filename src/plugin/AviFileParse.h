// The parse of an AVI file while it is opened: headers, stream choice and the indexes,
// every count, size and offset checked against the file's own size.
#pragma once

#include <array>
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
    // The decimal prefix many writers give streams 10 to 99 ("10" for stream 10); 0 for others.
    static uint16_t decimalStreamPrefix(uint32_t n);
    // The prefixes that name stream n of a file of count streams: the hexadecimal form,
    // and the decimal one where no other stream of the file owns it in either form. A
    // hexadecimal form that another stream owns decimally stays as the fallback when
    // nothing else is left. Unused slots are 0.
    static std::array<uint16_t, 2> streamPrefixes(uint32_t n, uint32_t count);

private:
    void readStreamHeader(Media::RiffFile::Range& list, uint32_t n);
    void readSuperIndex(Media::RiffFile::Range& list);
    void readStandardIndex(uint64_t offset);
    void readIdx1(const Media::RiffFile::Range& idx1, const Media::RiffFile::Range& movi);
    void scanMovi(const Media::RiffFile::Range& movi);
    void checkRoom() const;
    void addVideo(uint64_t offset, uint32_t size, bool delta);
    void addAudio(uint64_t offset, uint32_t size);
    bool isChunk(uint32_t code, const std::array<uint16_t, 2>& prefixes, const char (&suffix)[3]) const;
    static bool hasPrefix(uint32_t code, const std::array<uint16_t, 2>& prefixes);
    // Counts a chunk or index entry of no stream read, for the one log line after the parse.
    void skip(uint32_t code);

    AviFileInput& input_;
    System::File file_;
    Media::RiffFile* riff_ = nullptr;
    std::vector<uint64_t> superOffsets_;
    // The stream numbers of the chosen video and audio streams (-1: none) and how many
    // streams the file has; their chunk prefixes follow once every stream is known.
    int64_t videoStream_ = -1;
    int64_t audioStream_ = -1;
    uint32_t streamCount_ = 0;
    std::array<uint16_t, 2> videoPrefixes_ {};
    std::array<uint16_t, 2> audioPrefixes_ {};
    uint32_t skipped_ = 0;
    uint32_t firstSkipped_ = 0;
    bool openDml_ = false;
    uint64_t audioBytes_ = 0;
};

} // namespace Plugin
