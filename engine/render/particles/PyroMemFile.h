#pragma once
// Lets the particle kit read a particle file that is already in memory (read through the data
// manager, possibly from the archive). Reads stop at the end of the buffer and seeks never leave it.
#include <cstdint>
#include <memory>

#include "engine/core/containers/MemoryBuffer.h"
#include "platform/particles/FileReader.h"

namespace Tovan2
{

class PyroMemFile : public platform::particles::iFileReader
{
public:
    // An empty buffer reads as a file of no bytes.
    explicit PyroMemFile(std::shared_ptr<const MemoryBuffer_t<unsigned char>> buffer);

    // Copies what is left up to count; 0 at the end or for a count below 1.
    int32_t read(void* destination, int32_t count) override;
    // Nothing is written.
    int32_t write(const void* source, int32_t count) override;
    // ORIGIN_END puts the position count − offset. An unknown origin leaves the position and
    // answers 0; a position outside [0, count] leaves it and answers −1.
    int32_t seek(int32_t offset, int origin) override;
    int32_t tell() const override { return m_position; }

private:
    int32_t size() const;

    std::shared_ptr<const MemoryBuffer_t<unsigned char>> m_buffer;
    int32_t m_position = 0;
};

} // namespace Tovan2
