// RIFF chunk walking bounded by the file's own size.
#include "plugin/RiffFile.h"

#include "foundation/Exception.h"
#include "foundation/File.h"

namespace Media {
namespace {

// Decodes little-endian chunk headers and steps from one chunk to the next. getRiffChunk checks
// the outer header and fills the first Range; findChunk then advances that Range's cursor, and the
// Range it gives back can be the parent of a deeper search. Every read passes through readAt,
// which checks it against the size taken at construction.
uint32_t read32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

RiffFile::RiffFile(System::File& file)
    : file_(file)
    , fileSize_(uint64_t(file.size()))
{
}

void RiffFile::readAt(uint64_t offset, void* buffer, uint64_t size)
{
    // Written as a subtraction because offset + size could wrap around. In a 100-byte file, offset
    // 96 with size 8 fails, as 8 > 4.
    if (offset > fileSize_ || size > fileSize_ - offset)
        throw System::Exception("Media::RiffFile::readAt", "data lies outside the file.",
            L"offset = %llu, size = %llu, file size = %llu", static_cast<unsigned long long>(offset),
            static_cast<unsigned long long>(size), static_cast<unsigned long long>(fileSize_));
    file_.seek(int64_t(offset));
    file_.readBlock(buffer, size_t(size));
}

bool RiffFile::getRiffChunk(uint32_t formType, Range& range)
{
    uint8_t header[12];
    if (fileSize_ < sizeof(header))
        throw System::Exception("Media::RiffFile::getRiffChunk", "invalid RIFF file.");
    readAt(0, header, sizeof(header));
    if (read32(header) != fourCC("RIFF"))
        throw System::Exception("Media::RiffFile::getRiffChunk", "invalid RIFF file.");
    // Another form type is an answer, not an error, and leaves range untouched.
    if (read32(header + 8) != formType)
        return false;
    const uint32_t stored = read32(header + 4);
    // The stored size counts the form type but not the 8 bytes before it. A stored 36 needs a file
    // of at least 44 bytes and gives 32 bytes of contents from offset 12.
    if (stored < 4 || 8 + uint64_t(stored) > fileSize_)
        throw System::Exception("Media::RiffFile::getRiffChunk", "invalid RIFF chunk size.",
            L"size = %u, file size = %llu", stored, static_cast<unsigned long long>(fileSize_));
    range.size = stored - 4;
    range.start = 12;
    range.cursor = 12;
    return true;
}

bool RiffFile::findChunk(uint32_t id, Range& range, Range& parent)
{
    while (parent.cursor >= parent.start && parent.cursor < parent.end()) {
        const uint64_t pos = parent.cursor;
        uint8_t header[8];
        readAt(pos, header, sizeof(header));
        const uint32_t code = read32(header);
        const uint32_t size = read32(header + 4);
        if (pos + 8 + uint64_t(size) > fileSize_)
            throw System::Exception("Media::RiffFile::findChunk", "chunk size exceeds the file size.",
                L"offset = %llu, size = %u, file size = %llu", static_cast<unsigned long long>(pos), size,
                static_cast<unsigned long long>(fileSize_));
        // Chunks start at even offsets and the pad byte is not in size: a chunk at 12 with size 5
        // ends at 25, so the next is at 26.
        const uint64_t next = pos + 8 + size + ((pos + 8 + size) & 1);
        // Offsets are 32-bit: a chunk that ends past 4 GiB ends the walk.
        parent.cursor = next > UINT32_MAX ? UINT32_MAX : uint32_t(next);
        // The parent's cursor has already moved on, so calling again with the same parent finds
        // the next match.
        if (code == id) {
            range.size = size;
            range.start = uint32_t(pos + 8);
            range.cursor = range.start;
            return true;
        }
        // A list of another type is skipped whole; its inner chunks are not searched.
        if (code == fourCC("LIST") && size >= 4) {
            uint8_t type[4];
            readAt(pos + 8, type, sizeof(type));
            if (read32(type) == id) {
                range.size = size - 4;
                range.start = uint32_t(pos + 12);
                range.cursor = range.start;
                return true;
            }
        }
        if (next > UINT32_MAX)
            break;
    }
    return false;
}

} // namespace Media
