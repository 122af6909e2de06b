#pragma once
// Keeps the C heap from giving memory back to the system after every free and faulting it in
// again on the next allocation: drivers allocate and free large blocks on every draw call.

namespace platform::os
{

// Raises the allocator's trim threshold and top pad, and keeps mid-sized blocks on the heap, so
// a frame's allocations reuse the memory of the frame before. Call once at start-up, before
// threads start; true when the allocator took the settings.
bool tuneHeapForFrames();

} // namespace platform::os
