// Plugin::AviChunkFile: the RIFF chunk primitives of the AVI writer over a whole-file
// write, which stays beside the target until it is committed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/File.h"
#include "plugin/BackgroundFlush.h"

namespace Plugin {

class AviChunkFile {
public:
    // Opens a whole-file write of path: the old file of that name stays until commit.
    // The data is flushed to the disk as it is written, every flushStep bytes, on a thread
    // of its own.
    void open(const std::wstring& path, int64_t flushStep = BackgroundFlush::defaultStep);
    // Puts the written file in place of the target.
    void commit();
    // Keeps a file that ended early without replacing any: under the target's name when
    // none is there, else beside it under a partial name. Returns the name it took.
    std::wstring keepPartial();
    int64_t position() const { return position_; }

    // Writes code, a size of 0 and type; returns the position of type (the contents).
    int64_t beginList(uint32_t code, uint32_t type);
    // Writes code and a size of 0; returns the position after the size.
    int64_t beginChunk(uint32_t code);
    // Sets the size of the chunk or list whose contents begin at contents.
    void end(int64_t contents);
    // code, n, the bytes and a pad byte when n is odd.
    void writeChunk(uint32_t code, const void* data, uint32_t n);
    // n zero bytes as a chunk of code.
    void writeZeroChunk(uint32_t code, uint32_t n);
    void setCode(int64_t contents, uint32_t code);
    void write(const void* data, size_t n);
    void writeU32(uint32_t value) { write(&value, 4); }
    // Rewrites bytes at an earlier position and returns to the write position.
    void rewrite(int64_t at, const void* data, size_t n);
    // Cuts the file at at, which becomes the write position: what a write cut short or a
    // dropped frame left there is gone, and its room on the disk free again.
    void truncate(int64_t at);

    // Lets a test stand for a full disk: writes past capacity bytes fail as the disk does.
    void limitCapacity(int64_t capacity) { capacity_ = capacity; }

private:
    System::File file_;
    // Goes first: its thread stops before the file closes.
    std::unique_ptr<BackgroundFlush> flush_;
    int64_t position_ = 0;
    int64_t capacity_ = INT64_MAX;
};

} // namespace Plugin
