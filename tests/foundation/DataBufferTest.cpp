#include <gtest/gtest.h>

#include <cstring>

#include "foundation/DataBuffer.h"

using System::DataBuffer;

// What the block keeps shows in its address and content: a request it holds reuses it, content
// and all, also after the size went down to nothing.
TEST(DataBuffer, GrowsButNeverShrinks)
{
    DataBuffer buffer;
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), 0u);
    buffer.allocMemory(100);
    void* block = buffer.data();
    ASSERT_NE(block, nullptr);
    std::memset(block, 7, 100);
    EXPECT_EQ(buffer.size(), 100u);

    buffer.allocMemory(50);
    EXPECT_EQ(buffer.data(), block) << "the 100-byte block is kept";
    EXPECT_EQ(buffer.size(), 50u);
    EXPECT_EQ(static_cast<unsigned char*>(buffer.data())[99], 7) << "with its content";

    buffer.allocMemory(200);
    EXPECT_EQ(buffer.size(), 200u);
    void* grown = buffer.data();
    ASSERT_NE(grown, nullptr);
    std::memset(grown, 9, 200);

    buffer.allocMemory(0);
    EXPECT_EQ(buffer.size(), 0u);
    buffer.allocMemory(200);
    EXPECT_EQ(buffer.data(), grown) << "the 200-byte block outlives a size of nothing";
    EXPECT_EQ(static_cast<unsigned char*>(buffer.data())[199], 9);
}

TEST(DataBuffer, MovedFromIsEmpty)
{
    DataBuffer first;
    first.allocMemory(16);
    void* block = first.data();
    DataBuffer second = std::move(first);
    EXPECT_EQ(second.data(), block);
    EXPECT_EQ(second.size(), 16u);
    EXPECT_EQ(first.data(), nullptr);
    EXPECT_EQ(first.size(), 0u);
    // A moved-from buffer that still counted the block as its own would hand out no memory.
    first.allocMemory(8);
    EXPECT_NE(first.data(), nullptr);
    EXPECT_NE(first.data(), block);
    EXPECT_EQ(second.data(), block);
}
