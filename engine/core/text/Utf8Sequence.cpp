/*
 * Derives a length and a second-byte range from the lead byte, then checks the rest against them.
 */
#include "engine/core/text/Utf8Sequence.h"

namespace Tovan2
{

size_t wellFormedUtf8Length(const unsigned char* p, const unsigned char* end)
{
    if (p >= end)
        return 0;
    const unsigned char lead = *p;
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        // E0 80 80 would be overlong and ED A0 80 a surrogate; the narrowed range refuses both.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return 0;
    // The length test comes first, so p[1] is not read past end.
    if (static_cast<size_t>(end - p) < length || p[1] < low || p[1] > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (p[k] < 0x80 || p[k] > 0xBF)
            return 0;
    return length;
}

} // namespace Tovan2
