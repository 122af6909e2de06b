/*
 * Holds the process-wide default file mode and resolves a read's mode against it, which also
 * decides the name a file is stored under.
 */
#include "engine/core/files/FileMode.h"

#include "engine/core/files/FileSystem.h"

#include <atomic>

namespace Tovan2
{

namespace
{

// Written on the main thread, read by the resource loader too.
std::atomic<uint32_t> s_defaultFileMode{0};

} // namespace

uint32_t getDefaultFileMode()
{
    return s_defaultFileMode.load(std::memory_order_relaxed);
}

void setDefaultFileMode(uint32_t mode)
{
    s_defaultFileMode.store(mode, std::memory_order_relaxed);
}

uint32_t effectiveFileMode(uint32_t mode)
{
    // The caller's other bits are dropped, not merged: mode 5 with a default of 2 gives 2.
    return (mode & FILEMODE_USE_DEFAULT) ? getDefaultFileMode() : mode;
}

std::string scrambledFileName(const std::string& name, uint32_t mode)
{
    if (effectiveFileMode(mode) & FILEMODE_SCRAMBLED)
        return normalizePath(name) + SCRAMBLED_SUFFIX;
    return name;
}

} // namespace Tovan2
