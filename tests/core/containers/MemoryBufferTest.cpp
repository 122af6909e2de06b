/*
 * Takes one buffer through a series of resizes, each starting from the block the last one left.
 * Zero and negative sizes both end with size 0 and a null block, and a later positive size must
 * bring a usable block back.
 */
#include "engine/core/containers/MemoryBuffer.h"

#include <gtest/gtest.h>

namespace
{

TEST(MemoryBuffer, ResizeReplacesTheBlock)
{
    Tovan2::MemoryBuffer_t<unsigned char> buffer;
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), 0);
    const struct
    {
        int requested, size;
        bool hasData;
    } cases[] = {{10, 10, true}, {3, 3, true}, {0, 0, false}, {-5, 0, false}, {1, 1, true}};
    for (const auto& c : cases)
    {
        buffer.resize(c.requested);
        EXPECT_EQ(buffer.size(), c.size) << c.requested;
        EXPECT_EQ(buffer.data() != nullptr, c.hasData) << c.requested;
        for (int i = 0; i < buffer.size(); ++i)
            buffer.data()[i] = static_cast<unsigned char>(i); // the whole block is writable
    }
}

} // namespace
