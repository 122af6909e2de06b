#pragma once
// The file access minizip uses for the data archive: positioned reads through a small
// cache, so that minizip's many tiny reads and seeks cost no system call each, and reads
// past the end of the file cost nothing at all.
#include <minizip/ioapi.h>

namespace Tovan2
{

// Read-only; opening for writing fails.
void fillArchiveFileFunctions(zlib_filefunc64_def& functions);

} // namespace Tovan2
