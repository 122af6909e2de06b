/*
 * Checks how vertex and index buffers report their size, give access to their memory and limit
 * their capacity, mostly through the common base GeometryBuffer. Access follows one sequence:
 * lock, use the pointer, unlock; outside it data() is null. The two kinds differ in what remains
 * after releaseDevice and in the largest capacity they accept.
 */
#include "engine/render/image/GeometryBuffer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/image/IndexBufferOpenGL.h"
#include "engine/render/image/VertexBufferOpenGL.h"

namespace
{

using Tovan2::GeometryBuffer;
using Tovan2::IndexBufferOpenGL;
using Tovan2::Lockable;
using Tovan2::VertexBufferOpenGL;

TEST(GeometryBuffer, SizesOfVertexAndIndexBuffers)
{
    VertexBufferOpenGL vertices(40000);
    // A vertex is six values of four bytes each, as the initialiser in the next test shows, so
    // 40000 of them take 960000 bytes.
    EXPECT_EQ(vertices.getElementSize(), 24);
    EXPECT_EQ(vertices.getCapacity(), 40000);
    EXPECT_EQ(vertices.getSizeInBytes(), 40000 * 24);
    IndexBufferOpenGL indices(60000);
    EXPECT_EQ(indices.getElementSize(), 2);
    EXPECT_EQ(indices.getSizeInBytes(), 120000);
}

TEST(GeometryBuffer, DataOnlyWhileLocked)
{
    VertexBufferOpenGL vertices(4);
    IndexBufferOpenGL indices(6);
    // Base pointers let both kinds run through the same sequence.
    GeometryBuffer* buffers[] = {&vertices, &indices};
    for (GeometryBuffer* buffer : buffers)
    {
        EXPECT_EQ(buffer->data(), nullptr);
        ASSERT_TRUE(buffer->lock(Lockable::LOCK_WRITE));
        EXPECT_NE(buffer->data(), nullptr);
        ASSERT_TRUE(buffer->unlock());
        EXPECT_EQ(buffer->data(), nullptr);
    }
    ASSERT_TRUE(vertices.lock(Lockable::LOCK_WRITE));
    Tovan2::BufferVertex* v = vertices.vertices();
    v[3] = {1, 2, 0, 0xFF00FF00u, 0.5f, 0.25f};
    ASSERT_TRUE(vertices.unlock());
    // Locked again for reading to show that what was written outlives the unlock.
    ASSERT_TRUE(vertices.lock(Lockable::LOCK_READ));
    EXPECT_EQ(vertices.vertices()[3].color, 0xFF00FF00u);
}

TEST(GeometryBuffer, DiscardingLockStartsTheBufferOver)
{
    const struct
    {
        const char* name;
        // Lock flags for the outer and the nested lock; 0 as the second means that there is no
        // nested lock.
        int first, second;
        int fillAfter;
    } cases[] = {
        {"write keeps the fill level", Lockable::LOCK_WRITE, 0, 30},
        {"write and discard empties it", Lockable::LOCK_WRITE | Lockable::LOCK_DISCARD, 0, 0},
        // Only the outermost lock reaches the buffer.
        {"a nested discard does not", Lockable::LOCK_WRITE, Lockable::LOCK_WRITE | Lockable::LOCK_DISCARD,
         30},
    };
    for (const auto& c : cases)
    {
        VertexBufferOpenGL buffer(100);
        // Set before locking, since the lock itself is what may reset the level from 30 to 0.
        buffer.setFillLevel(30);
        ASSERT_TRUE(buffer.lock(c.first)) << c.name;
        if (c.second)
        {
            ASSERT_TRUE(buffer.lock(c.second)) << c.name;
        }
        EXPECT_EQ(buffer.getFillLevel(), c.fillAfter) << c.name;
    }
}

TEST(GeometryBuffer, ReleasedIndexMemoryCannotBeLocked)
{
    IndexBufferOpenGL indices(6);
    // The index memory goes with the device, so a later lock has to fail instead of handing out a
    // stale pointer.
    indices.releaseDevice();
    EXPECT_FALSE(indices.lock(Lockable::LOCK_WRITE));
    EXPECT_EQ(indices.data(), nullptr);
    // The vertex buffer keeps its memory.
    VertexBufferOpenGL vertices(6);
    vertices.releaseDevice();
    EXPECT_TRUE(vertices.lock(Lockable::LOCK_WRITE));
}

TEST(GeometryBuffer, CapacitiesAreKeptUsable)
{
    // The size asked for and the capacity each kind should end up with. Zero and negative requests
    // give an empty buffer. A request for 100000 is cut to 65536 vertices but kept in full for
    // indices, whose own limit is 8 × 1024 × 1024 = 8388608.
    const struct
    {
        int requested, vertices, indices;
    } cases[] = {
        {0, 0, 0},
        {-5, 0, 0},
        // 16-bit indices reach no further than 65536 vertices.
        {65536, 65536, 65536},
        {100000, 65536, 100000},
        {0x7FFFFFFF, 65536, 8 * 1024 * 1024},
    };
    for (const auto& c : cases)
    {
        VertexBufferOpenGL vertices(c.requested);
        EXPECT_EQ(vertices.getCapacity(), c.vertices) << c.requested;
        // A buffer without capacity has no memory to hand out, so its lock has to fail.
        EXPECT_EQ(vertices.lock(Lockable::LOCK_WRITE), c.vertices > 0) << c.requested;
        IndexBufferOpenGL indices(c.requested);
        EXPECT_EQ(indices.getCapacity(), c.indices) << c.requested;
    }
}

} // namespace
