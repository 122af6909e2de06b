#pragma once
// How the kit reads a particle file that the program holds somewhere of its own (in memory, in an
// archive). Reads are sequential from the start.
#include <cstdint>

namespace platform::particles
{

class iFileReader
{
public:
    enum eOrigin
    {
        ORIGIN_BEGIN = 0,
        ORIGIN_CURRENT = 1,
        // The offset counts back from the end.
        ORIGIN_END = 2,
    };

    virtual ~iFileReader() = default;

    // Copies up to count bytes to destination; the number copied, 0 at the end.
    virtual int32_t read(void* destination, int32_t count) = 0;
    // Returns the number of bytes written.
    virtual int32_t write(const void* source, int32_t count) = 0;
    // The new position, or a negative value when the position would leave the file (nothing moves).
    virtual int32_t seek(int32_t offset, int origin) = 0;
    virtual int32_t tell() const = 0;
};

} // namespace platform::particles
