/*
 * Combines flock with a check of the file's identity, because the lock belongs to the opened file
 * and not to its name. acquire opens, locks and then compares; release removes the name while the
 * lock is still held, which is why the comparison is needed.
 */
#include "platform/os/InstanceLock.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::os
{

InstanceLock::~InstanceLock()
{
    release();
}

InstanceLock::Result InstanceLock::acquire(const std::string& path)
{
    release();
    // A copy that ends removes the file while it holds the lock; one that opened the old file just
    // before locks a file that is gone, and opens the path again.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return Result::Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            // Read before the close below, which may change errno.
            const bool heldElsewhere = errno == EWOULDBLOCK;
            ::close(fd);
            return heldElsewhere ? Result::HeldElsewhere : Result::Unavailable;
        }
        struct stat held;
        struct stat named;
        // Same device and inode mean that the path still names the locked file. Otherwise a later
        // copy could create and lock a new file there, and both would believe they hold the lock.
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
        {
            m_fd = fd;
            m_path = path;
            return Result::Acquired;
        }
        ::close(fd);
    }
    return Result::Unavailable;
}

std::string InstanceLock::fallbackPath(const std::string& name)
{
    std::string folder = "/tmp";
    struct stat info;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative path or something that is no folder is passed over for /tmp.
    if (runtime && *runtime == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
        folder = runtime;
    std::string safe;
    // A slash in the name would point into another folder; "a/b 1" becomes "a_b_1".
    for (char c : name)
        safe += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ? c : '_';
    return folder + "/larkspur-" + std::to_string(::getuid()) + "-" + safe + ".lock";
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    ::unlink(m_path.c_str());
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace platform::os
