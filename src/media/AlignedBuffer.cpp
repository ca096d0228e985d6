// Aligned storage of audio samples, image pixels and output buffers.
#include "media/AlignedBuffer.h"

#include <new>
#include <utility>

#include "foundation/Exception.h"

namespace System {

// The block comes from the aligned operator new[] in allocMemory, so it has to go back through the
// matching aligned delete[] with the same alignment; an ordinary delete[] would be undefined
// behaviour.
void AlignedBuffer::Free::operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t { alignment }); }

AlignedBuffer::AlignedBuffer(AlignedBuffer&& other) noexcept
    : storage_(std::move(other.storage_))
    , capacity_(std::exchange(other.capacity_, 0))
    , size_(std::exchange(other.size_, 0))
{
}

AlignedBuffer& AlignedBuffer::operator=(AlignedBuffer&& other) noexcept
{
    // Moving the pointer in frees the block held until now. The source's counts are zeroed along
    // with it, because a stale capacity beside a null pointer would make a later allocMemory skip
    // the allocation.
    storage_ = std::move(other.storage_);
    capacity_ = std::exchange(other.capacity_, 0);
    size_ = std::exchange(other.size_, 0);
    return *this;
}

void AlignedBuffer::allocMemory(uint32_t n)
{
    if (capacity_ < n) {
        // Allocate before dropping the old block, so a failure leaves a consistent buffer.
        auto* p = static_cast<uint8_t*>(::operator new[](n, std::align_val_t { alignment }, std::nothrow));
        if (!p)
            throw Exception::fromError("System::AlignedBuffer::allocMemory", ErrorCode::outOfMemory);
        storage_.reset(p);
        capacity_ = n;
    }
    // A request within the capacity changes just this number and keeps both block and contents.
    size_ = n;
}

void AlignedBuffer::allocRounded(uint64_t used, uint32_t granule)
{
    // With used 100 and granule 32 this gives 131 / 32 * 32 = 128. The sum is done in 64 bits, so
    // the check below sees the real total before it is narrowed.
    const uint64_t rounded = (used + granule - 1) / granule * granule;
    if (rounded > UINT32_MAX)
        throw Exception::fromError("System::AlignedBuffer::allocMemory", ErrorCode::outOfMemory);
    allocMemory(static_cast<uint32_t>(rounded));
    // allocMemory has set the size to the rounded total, so it is put back to the bytes really
    // used.
    size_ = static_cast<uint32_t>(used);
}

void AlignedBuffer::release()
{
    storage_.reset();
    capacity_ = 0;
    size_ = 0;
}

} // namespace System
