/*
 * Keeps one malloc block with a used size and a larger or equal capacity. Moves carry all three
 * over and zero the source's numbers, so they never describe a block it has lost.
 */
#include "foundation/DataBuffer.h"

#include <utility>

#include "foundation/Exception.h"

namespace System {

DataBuffer::DataBuffer(DataBuffer&& other) noexcept
    : size_(std::exchange(other.size_, 0))
    , capacity_(std::exchange(other.capacity_, 0))
    , memory_(std::move(other.memory_))
{
}

DataBuffer& DataBuffer::operator=(DataBuffer&& other) noexcept
{
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    memory_ = std::move(other.memory_);
    return *this;
}

void DataBuffer::allocMemory(uint32_t n)
{
    // With a capacity of 100, asking for 40 and then 90 reuses the same block.
    if (capacity_ >= n) {
        size_ = n;
        return;
    }
    // Freed before the new allocation, so both blocks never exist at once.
    memory_.reset();
    size_ = capacity_ = 0;
    memory_.reset(std::malloc(n));
    if (!memory_)
        throw Exception::fromError("System::DataBuffer::allocMemory", ErrorCode::outOfMemory);
    size_ = capacity_ = n;
}

} // namespace System
