// System::DataBuffer: a growable raw memory block for readers and decoders; it
// only grows, and growing does not keep the old content.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace System {

class DataBuffer {
public:
    DataBuffer() = default;
    // A moved-from buffer is empty.
    DataBuffer(DataBuffer&& other) noexcept;
    DataBuffer& operator=(DataBuffer&& other) noexcept;
    DataBuffer(const DataBuffer&) = delete;
    DataBuffer& operator=(const DataBuffer&) = delete;

    // Makes room for n bytes and sets the size to n. A block that is big enough is kept
    // with its content; otherwise it is replaced by a new one of n bytes (content not
    // kept). Out of memory throws, leaving the buffer empty.
    void allocMemory(uint32_t n);

    void* data() const { return memory_.get(); }
    uint32_t size() const { return size_; }

private:
    struct Free {
        void operator()(void* block) const { std::free(block); }
    };

    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
    std::unique_ptr<void, Free> memory_;
};

} // namespace System
