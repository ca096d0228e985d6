// RIFF chunk primitives of the AVI writer.
#include "plugin/AviChunkFile.h"

#include <algorithm>
#include <vector>

#include "foundation/Exception.h"

namespace Plugin {

void AviChunkFile::open(const std::wstring& path, int64_t flushStep)
{
    flush_.reset();
    file_.open(System::FilePath(path), System::File::modeWrite);
    flush_ = std::make_unique<BackgroundFlush>(file_, flushStep);
    position_ = 0;
}

void AviChunkFile::commit()
{
    // A failed flush fails the commit: the final one may not report it again.
    if (flush_)
        flush_->stop();
    file_.close();
}

std::wstring AviChunkFile::keepPartial()
{
    if (flush_)
        flush_->stop();
    return file_.keepPartial().wide();
}

void AviChunkFile::write(const void* data, size_t n)
{
    if (position_ + int64_t(n) > capacity_) {
        size_t fits = size_t(std::max<int64_t>(capacity_ - position_, 0));
        file_.write(data, fits);
        position_ += int64_t(fits);
        throw System::Exception::fromError("System::File::write", System::ErrorCode::shortWrite);
    }
    // A write that fails part-way leaves the position unknown: callers cut the file back
    // to a position of their own (truncate) before they write again.
    file_.write(data, n);
    position_ += int64_t(n);
    if (flush_)
        flush_->written(position_);
}

int64_t AviChunkFile::beginList(uint32_t code, uint32_t type)
{
    uint32_t header[2] = { code, 0 };
    write(header, 8);
    int64_t contents = position_;
    writeU32(type);
    return contents;
}

int64_t AviChunkFile::beginChunk(uint32_t code)
{
    uint32_t header[2] = { code, 0 };
    write(header, 8);
    return position_;
}

void AviChunkFile::end(int64_t contents)
{
    uint32_t size = uint32_t(position_ - contents);
    rewrite(contents - 4, &size, 4);
}

void AviChunkFile::writeChunk(uint32_t code, const void* data, uint32_t n)
{
    uint32_t header[2] = { code, n };
    write(header, 8);
    write(data, n);
    if (n & 1) {
        uint8_t pad = 0;
        write(&pad, 1);
    }
}

void AviChunkFile::writeZeroChunk(uint32_t code, uint32_t n)
{
    std::vector<uint8_t> zeros(n, 0);
    writeChunk(code, zeros.data(), n);
}

void AviChunkFile::setCode(int64_t contents, uint32_t code) { rewrite(contents - 8, &code, 4); }

void AviChunkFile::rewrite(int64_t at, const void* data, size_t n)
{
    file_.seek(at);
    file_.write(data, n);
    file_.seek(position_);
}

void AviChunkFile::truncate(int64_t at)
{
    file_.truncate(at);
    file_.seek(at);
    position_ = at;
}

} // namespace Plugin
