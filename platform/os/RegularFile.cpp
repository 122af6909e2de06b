/*
 * Opens a path without blocking, judges the kind from the descriptor itself, and only then makes
 * it a blocking stdio stream, which the caller must close.
 */
#include "platform/os/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os
{

std::FILE* openRegularFile(const std::string& path, RegularFileOpen& result)
{
    result = RegularFileOpen::Missing;
    if (path.empty())
        return nullptr;
    // Opening a FIFO for reading waits for a writer; without blocking, the kind is checked first.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    const bool known = fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode))
    {
        // A folder keeps the Missing set at the top.
        if (known && !S_ISDIR(info.st_mode))
            result = RegularFileOpen::NotRegularFile;
        ::close(fd);
        return nullptr;
    }
    // A failure here also leaves Missing; once fdopen succeeds the stream owns fd, so it is no
    // longer closed here.
    const int flags = fcntl(fd, F_GETFL);
    std::FILE* file = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb") : nullptr;
    if (!file)
    {
        ::close(fd);
        return nullptr;
    }
    result = RegularFileOpen::Opened;
    return file;
}

} // namespace platform::os
