#pragma once
// The common part of the vertex and the index buffer: a lockable block of fixed-size elements,
// filled from the front since the last discard. All vertices and indices of a frame go into one
// pair of these.
#include <cstdint>

#include "engine/render/image/Lockable.h"

namespace Tovan2
{

class GeometryBuffer : public Lockable
{
public:
    GeometryBuffer(int elementSize, int capacity);
    ~GeometryBuffer() override;

    // The elements; null unless locked.
    virtual void* data() = 0;
    // Releases the device's copy (at shutdown or when the device goes).
    virtual void releaseDevice();

    int getElementSize() const { return m_elementSize; }
    int getCapacity() const { return m_capacity; }
    int getSizeInBytes() const { return m_elementSize * m_capacity; }
    // Elements written since the last discard.
    int getFillLevel() const { return m_fillLevel; }
    void setFillLevel(int fillLevel) { m_fillLevel = fillLevel; }

protected:
    // A discarding lock starts the buffer over. Kinds call this first from their own doLock.
    bool doLock(int flags) override;

private:
    int m_elementSize;
    int m_capacity;
    int m_fillLevel = 0;
};

} // namespace Tovan2
