// The allocator functions of the process: the C library's, until the recovery copy of a
// crashed process switches to a mapping of its own. Allocations there carry the header
// the C library gives its mapped chunks, so its malloc_usable_size stays right.
#include "plugin/FatalFaultHandlerHeap.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
// A sanitizer brings its own malloc and free, so such a build leaves out the replacements below
// and useFreshHeap reports false.
#define VETREL2_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VETREL2_SANITIZED_ALLOCATOR 1
#endif

#ifndef VETREL2_SANITIZED_ALLOCATOR

extern "C" {
// glibc's own entry points. The functions below replace malloc and its relatives, so calling those
// by their public names here would recurse.
void* __libc_malloc(size_t size);
void __libc_free(void* pointer);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace {

// Reserved, not committed: the copy only touches what the save needs.
constexpr size_t heapReserve = size_t(1) << 30;
constexpr size_t headerSize = 16;
constexpr uintptr_t mappedChunkBit = 2;

// A non-null heapStart is the switch that every allocator function tests. heapNext only moves
// forward, so no block is handed out twice.
char* heapStart = nullptr;
char* heapNext = nullptr;
char* heapEnd = nullptr;

bool inFreshHeap() { return heapStart != nullptr; }

// Tells blocks of the new mapping from those allocated before the switch, which the copy still
// holds pointers to.
bool ownsPointer(void* pointer)
{
    return static_cast<char*>(pointer) >= heapStart && static_cast<char*>(pointer) < heapEnd;
}

// alignment must be a power of two, since the mask relies on it: roundUp(20, 16) is 35 with the
// low four bits cleared, 32.
size_t roundUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

void* freshAllocate(size_t size, size_t alignment)
{
    if (alignment < headerSize)
        alignment = headerSize;
    if ((alignment & (alignment - 1)) != 0 || size > heapReserve) {
        errno = EINVAL;
        return nullptr;
    }
    size = roundUp(size == 0 ? 1 : size, headerSize);
    // Room for the header is added before rounding, so it always fits below the block. With
    // heapNext at 0x1000 and alignment 4096 the block starts at 0x2000 and its header at 0x1FF0;
    // the gap is skipped.
    const uintptr_t user = roundUp(reinterpret_cast<uintptr_t>(heapNext) + headerSize, alignment);
    if (user + size > reinterpret_cast<uintptr_t>(heapEnd)) {
        errno = ENOMEM;
        return nullptr;
    }
    auto* header = reinterpret_cast<uintptr_t*>(user - headerSize);
    header[0] = 0;
    // The low bits of the size word are flags, free because sizes are multiples of 16. A request
    // for 20 bytes is rounded to 32 and stores 48 | 2 = 50; freshSize masks that back to 48 and
    // subtracts the header, giving 32.
    header[1] = (size + headerSize) | mappedChunkBit;
    heapNext = reinterpret_cast<char*>(user + size);
    return reinterpret_cast<void*>(user);
}

size_t freshSize(void* pointer) { return (reinterpret_cast<uintptr_t*>(pointer)[-1] & ~uintptr_t(7)) - headerSize; }

} // namespace

extern "C" {

void* malloc(size_t size) noexcept { return inFreshHeap() ? freshAllocate(size, headerSize) : __libc_malloc(size); }

void free(void* pointer) noexcept
{
    // In the copy nothing is given back: the broken heap is never written to.
    if (!inFreshHeap())
        __libc_free(pointer);
}

void* calloc(size_t count, size_t size) noexcept
{
    if (!inFreshHeap())
        return __libc_calloc(count, size);
    // Dividing instead of multiplying keeps count * size from wrapping round to a small size that
    // would pass the check in freshAllocate.
    if (size != 0 && count > heapReserve / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return freshAllocate(count * size, headerSize); // fresh mapped pages are zero
}

void* realloc(void* pointer, size_t size) noexcept
{
    if (!inFreshHeap())
        return __libc_realloc(pointer, size);
    void* moved = freshAllocate(size, headerSize);
    if (moved && pointer) {
        // A block from before the switch has its size read from the C library's header. It is only
        // read, and stays valid even when the new allocation fails.
        const size_t old = ownsPointer(pointer) ? freshSize(pointer) : malloc_usable_size(pointer);
        std::memcpy(moved, pointer, old < size ? old : size);
    }
    return moved;
}

void* memalign(size_t alignment, size_t size) noexcept
{
    return inFreshHeap() ? freshAllocate(size, alignment) : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void** result, size_t alignment, size_t size) noexcept
{
    // Reports errors by return value, and *result is left alone on failure.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* pointer = memalign(alignment, size);
    if (!pointer)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void* valloc(size_t size) noexcept { return inFreshHeap() ? freshAllocate(size, 4096) : __libc_valloc(size); }

void* pvalloc(size_t size) noexcept
{
    return inFreshHeap() ? freshAllocate(roundUp(size, 4096), 4096) : __libc_pvalloc(size);
}

} // extern "C"

bool Plugin::FatalFaultHandlerHeap::useFreshHeap()
{
    void* memory
        = ::mmap(nullptr, heapReserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    // heapStart is set last, so the switch takes effect only once heapNext and heapEnd are valid.
    heapNext = static_cast<char*>(memory);
    heapEnd = heapNext + heapReserve;
    heapStart = heapNext;
    return true;
}

#else

bool Plugin::FatalFaultHandlerHeap::useFreshHeap() { return false; }

#endif
