// A GPU buffer of vertices or shader constants in the share group, with the fence of
// its last write so another thread's context waits for that write before it uses it.
#pragma once

#include "platform/gpu/WriteFence.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Platform::Gpu {

class Context;

enum class BufferKind { Vertex, Uniform };

class Buffer {
public:
    // data may be null (contents undefined until updated). Throws GpuError.
    static std::shared_ptr<Buffer> create(BufferKind kind, size_t size, const void* data = nullptr);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    void update(const void* data, size_t size, size_t offset = 0);

    // Called by a context before it draws or dispatches with the buffer.
    void waitForWrites(Context& reader) { writes_.waitForWrites(reader); }

    size_t size() const { return size_; }
    uint32_t id() const { return id_; }

private:
    Buffer(BufferKind kind, size_t size, uint32_t id)
        : kind_(kind)
        , size_(size)
        , id_(id)
    {
    }
    BufferKind kind_;
    size_t size_;
    uint32_t id_;
    WriteFence writes_;
};

} // namespace Platform::Gpu
