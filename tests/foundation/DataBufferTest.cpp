#include <gtest/gtest.h>

#include <cstring>

#include "foundation/DataBuffer.h"

using System::DataBuffer;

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
    EXPECT_EQ(buffer.capacity(), 100u);

    buffer.allocMemory(50);
    EXPECT_EQ(buffer.data(), block) << "the 100-byte block is kept";
    EXPECT_EQ(buffer.size(), 50u);
    EXPECT_EQ(buffer.capacity(), 100u);
    EXPECT_EQ(static_cast<unsigned char*>(buffer.data())[99], 7) << "with its content";

    buffer.allocMemory(200);
    EXPECT_EQ(buffer.size(), 200u);
    EXPECT_EQ(buffer.capacity(), 200u);
    ASSERT_NE(buffer.data(), nullptr);

    buffer.allocMemory(0);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.capacity(), 200u);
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
    EXPECT_EQ(first.capacity(), 0u);
}
