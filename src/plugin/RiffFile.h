// Finds chunks and LIST chunks of a RIFF file by their four-character codes, reading
// only the headers in the way; every range it gives lies inside the file.
#pragma once

#include <cstdint>

namespace System {
class File;
}

namespace Media {

class RiffFile {
public:
    // One chunk found: its contents (after the form or list type for RIFF and LIST
    // chunks) and the position of the next header a search inside it reads.
    struct Range {
        uint32_t size = 0;
        uint32_t start = 0;
        uint32_t cursor = 0;
        uint64_t end() const { return uint64_t(start) + size; }
    };

    // file stays owned by the caller and open while this object is used.
    explicit RiffFile(System::File& file);

    // Whether the file is a RIFF file of formType. Throws "invalid RIFF file." when it
    // is not a RIFF file at all.
    bool getRiffChunk(uint32_t formType, Range& range);
    // The next chunk with code id, or LIST chunk of list type id, at or after the
    // parent's cursor and inside the parent; moves the parent's cursor past every chunk
    // read. A chunk that claims more bytes than the file holds throws.
    bool findChunk(uint32_t id, Range& range, Range& parent);

    // Reads size bytes at offset, refusing a range that passes the end of the file.
    void readAt(uint64_t offset, void* buffer, uint64_t size);
    uint64_t fileSize() const { return fileSize_; }

    static constexpr uint32_t fourCC(const char (&code)[5])
    {
        return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16
            | uint32_t(uint8_t(code[3])) << 24;
    }

private:
    System::File& file_;
    uint64_t fileSize_ = 0;
};

} // namespace Media
