#include "platform/os/HeapTuning.h"

#include <malloc.h>

namespace platform::os
{

namespace
{

// The heap keeps up to this much free memory at its top instead of trimming it.
constexpr int TrimThreshold = 64 << 20;
// Each growth of the heap asks for this much more than needed, so growth is rare.
constexpr int TopPad = 16 << 20;
// Blocks below this come from the heap, where they are reused; larger ones are mapped apiece.
// Setting the trim threshold stops glibc from raising this limit itself, so it is set too.
constexpr int MapThreshold = 32 << 20;

} // namespace

bool tuneHeapForFrames()
{
    bool ok = mallopt(M_TRIM_THRESHOLD, TrimThreshold) == 1;
    ok = mallopt(M_TOP_PAD, TopPad) == 1 && ok;
    ok = mallopt(M_MMAP_THRESHOLD, MapThreshold) == 1 && ok;
    return ok;
}

} // namespace platform::os
