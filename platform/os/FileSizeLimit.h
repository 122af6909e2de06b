#pragma once
// A write beyond the file size limit (ulimit -f) raises SIGXFSZ, whose default action ends the
// program. Ignored, the write fails with EFBIG instead, and the save path treats it as a full disk:
// the old file stays, the temporary one goes, and the program carries on.
namespace platform::os
{

// Ignores SIGXFSZ for the whole process; the program calls it once at start-up.
void keepRunningPastFileSizeLimit();

} // namespace platform::os
