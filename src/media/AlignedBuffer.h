// Growable byte storage aligned to 32 bytes, so sample and pixel loops can
// work in whole groups of 8 floats.
#pragma once

#include <cstdint>
#include <memory>

namespace System {

class AlignedBuffer {
public:
    static constexpr uint32_t alignment = 32;

    AlignedBuffer() = default;
    AlignedBuffer(AlignedBuffer&& other) noexcept;
    AlignedBuffer& operator=(AlignedBuffer&& other) noexcept;
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;

    // Makes room for n bytes and sets the size to n. Grows only; growing does
    // not keep the old contents. Throws the out-of-memory exception on failure.
    void allocMemory(uint32_t n);
    // Makes room for `used` bytes rounded up to a multiple of granule and sets the
    // size to `used`; a total beyond 32 bits is reported as out of memory.
    void allocRounded(uint64_t used, uint32_t granule);
    // Frees the storage: null data, capacity and size 0.
    void release();

    uint8_t* data() { return storage_.get(); }
    const uint8_t* data() const { return storage_.get(); }
    template <typename T> T* dataAs() { return reinterpret_cast<T*>(storage_.get()); }
    template <typename T> const T* dataAs() const { return reinterpret_cast<const T*>(storage_.get()); }
    uint32_t capacity() const { return capacity_; }
    uint32_t size() const { return size_; }

private:
    struct Free {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t[], Free> storage_;
    uint32_t capacity_ = 0;
    uint32_t size_ = 0;
};

} // namespace System
