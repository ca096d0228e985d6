/*
 * Checks how the buffer grows, rounds, fails, moves and releases. Size is the last request, while
 * capacity is what is allocated and stays when a smaller request follows. The tests read both
 * after each operation.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "media/AlignedBuffer.h"
#include "support/LogCapture.h"

TEST(AlignedBuffer, GrowsAlignedAndNeverShrinks)
{
    struct Step {
        uint32_t request;
        uint32_t capacity;
    };
    // Each step applies to the same buffer: only a larger request reallocates.
    const Step steps[] = { { 0, 0 }, { 1, 1 }, { 100, 100 }, { 40, 100 }, { 100, 100 }, { 4097, 4097 }, { 0, 4097 } };
    System::AlignedBuffer buffer;
    EXPECT_EQ(buffer.data(), nullptr);
    for (const auto& step : steps) {
        buffer.allocMemory(step.request);
        EXPECT_EQ(buffer.size(), step.request);
        EXPECT_EQ(buffer.capacity(), step.capacity);
        // With capacity 0 there is no storage to check; otherwise the address must be a multiple
        // of 32.
        if (step.capacity) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data()) % 32, 0u) << step.request;
        }
    }
}

TEST(AlignedBuffer, RoundedAllocationKeepsExactSize)
{
    struct Case {
        uint64_t used;
        uint32_t granule, capacity;
    };
    // Capacity is the used size rounded up to whole granules: 36 bytes take two granules of 32, so
    // 64, and 65 bytes take two of 64, so 128.
    const Case cases[]
        = { { 0, 32, 0 }, { 4, 32, 32 }, { 32, 32, 32 }, { 36, 32, 64 }, { 36, 64, 64 }, { 65, 64, 128 } };
    for (const auto& c : cases) {
        System::AlignedBuffer buffer;
        buffer.allocRounded(c.used, c.granule);
        EXPECT_EQ(buffer.size(), c.used);
        EXPECT_EQ(buffer.capacity(), c.capacity);
    }
}

TEST(AlignedBuffer, SizeBeyond32BitsIsOutOfMemory)
{
    TestSupport::LogCapture log;
    System::AlignedBuffer buffer;
    buffer.allocMemory(64);
    try {
        // 2^32 is one more than a uint32_t can hold; cut to 32 bits it would become a request for
        // 0 bytes.
        buffer.allocRounded(0x100000000ull, 32);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("System::AlignedBuffer::allocMemory"), std::string::npos);
    }
    // The failed request leaves the buffer as it was.
    EXPECT_EQ(buffer.capacity(), 64u);
    EXPECT_EQ(buffer.size(), 64u);
    EXPECT_NE(buffer.data(), nullptr);
}

TEST(AlignedBuffer, ReleaseAndMoveLeaveEmptyBuffers)
{
    System::AlignedBuffer a;
    a.allocMemory(96);
    // The last byte is marked so that the moves can be seen to carry the contents along.
    a.data()[95] = 7;
    System::AlignedBuffer b(std::move(a));
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(b.capacity(), 96u);
    EXPECT_EQ(b.data()[95], 7);
    a = std::move(b);
    EXPECT_EQ(b.capacity(), 0u);
    EXPECT_EQ(a.data()[95], 7);
    a.release();
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_EQ(a.size(), 0u);
}
