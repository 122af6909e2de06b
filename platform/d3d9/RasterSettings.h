#pragma once
// How the software device rasterises: deferred to the end of a frame and spread over worker
// threads, or straight away on the calling thread as the plain reference.

namespace platform::d3d9
{

struct RasterSettings
{
    // Threads that rasterise a frame; 0 takes LARKSPUR_D3D9_THREADS, else the hardware's count.
    unsigned threads = 0;
    // Rows of the target per tile; tiles are rasterised in parallel.
    int tileHeight = 32;
    // AVX2 where the processor has it; off keeps the SSE2 loops.
    bool allowAvx2 = true;
    // Draws at once, pixel by pixel, without the fast paths: the reference they are tested against.
    bool reference = false;
};

// The thread count the settings ask for on this machine (at least 1).
unsigned rasterThreads(const RasterSettings& settings);

} // namespace platform::d3d9
