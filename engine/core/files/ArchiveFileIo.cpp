/*
 * Gives minizip read-only file callbacks over a descriptor with a 16384-byte read cache. openFile
 * creates an ArchiveFile, which comes back as the stream of the other callbacks until closeFile
 * deletes it. Seeking only moves a number; readFile makes the system calls through readAt, which
 * also records the errors testError reports. A stream has no lock, so two threads must not use one
 * at once.
 */
#include "engine/core/files/ArchiveFileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tovan2
{

namespace
{

struct ArchiveFile
{
    int fd = -1;
    // Taken once at opening; reads and seeks from the end go by it even if the file changes later.
    uint64_t size = 0;
    uint64_t position = 0;
    // The cache holds the file's bytes from cacheStart up to, but not including, cacheStart +
    // cacheLength. A length of 0 matches no position, so a new file starts with nothing cached.
    uint64_t cacheStart = 0;
    size_t cacheLength = 0;
    bool failed = false;
    unsigned char cache[16384];
};

// Reads at the offset until the count is reached, the file ends or an error occurs.
size_t readAt(ArchiveFile& file, unsigned char* out, size_t count, uint64_t offset)
{
    size_t done = 0;
    while (done < count)
    {
        // pread may return less than asked, hence the loop, and it leaves the descriptor's own
        // offset alone.
        ssize_t n = pread(file.fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // Zero is the end of the file and no error. Once set, the flag stays set until the
            // stream is closed.
            file.failed = file.failed || n < 0;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

voidpf openFile(voidpf, const void* name, int mode)
{
    if (!name || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    // Without blocking: a FIFO swapped in after the archive's check is refused, not waited on.
    int fd = ::open(static_cast<const char*>(name), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return nullptr;
    }
    ArchiveFile* file = new ArchiveFile;
    file->fd = fd;
    file->size = static_cast<uint64_t>(info.st_size);
    return file;
}

uLong readFile(voidpf, voidpf stream, void* buffer, uLong size)
{
    ArchiveFile& file = *static_cast<ArchiveFile*>(stream);
    // A seek may go past the end; without this check the subtraction below would wrap around.
    if (file.position >= file.size)
        return 0;
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, file.size - file.position));
    unsigned char* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < wanted)
    {
        const uint64_t at = file.position;
        if (at >= file.cacheStart && at < file.cacheStart + file.cacheLength)
        {
            const size_t offset = static_cast<size_t>(at - file.cacheStart);
            const size_t n = std::min(wanted - done, file.cacheLength - offset);
            std::memcpy(out + done, file.cache + offset, n);
            done += n;
            file.position += n;
            continue;
        }
        // A rest that would fill the cache goes straight into the caller's buffer. With 1000 bytes
        // cached, a read of 40000 copies those and reads 39000 directly. readAt has then already
        // tried for the full count, so the loop ends.
        if (wanted - done >= sizeof(file.cache))
        {
            const size_t n = readAt(file, out + done, wanted - done, at);
            done += n;
            file.position += n;
            break;
        }
        // A read of 4 bytes at 100 loads up to 16384 bytes from 100 on, so the next read at 104
        // needs no system call.
        file.cacheStart = at;
        file.cacheLength = readAt(file, file.cache, sizeof(file.cache), at);
        if (file.cacheLength == 0)
            break;
    }
    return static_cast<uLong>(done);
}

uLong writeFile(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T tellFile(voidpf, voidpf stream)
{
    return static_cast<ArchiveFile*>(stream)->position;
}

long seekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    ArchiveFile& file = *static_cast<ArchiveFile*>(stream);
    uint64_t base = 0;
    switch (origin)
    {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = file.position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = file.size;
        break;
    default:
        return -1;
    }
    // minizip passes negative offsets as wrapped-around unsigned values.
    const uint64_t target = base + offset;
    // From a base of 100, an offset of -30 wraps to 70 and is accepted; -130 wraps to a huge
    // number above the base, meaning a place before the start.
    if (origin != ZLIB_FILEFUNC_SEEK_SET && static_cast<int64_t>(offset) < 0 && target > base)
        return -1;
    file.position = target;
    return 0;
}

int closeFile(voidpf, voidpf stream)
{
    ArchiveFile* file = static_cast<ArchiveFile*>(stream);
    int result = ::close(file->fd);
    delete file;
    return result;
}

int testError(voidpf, voidpf stream)
{
    return static_cast<ArchiveFile*>(stream)->failed ? 1 : 0;
}

} // namespace

void fillArchiveFileFunctions(zlib_filefunc64_def& functions)
{
    functions.zopen64_file = openFile;
    functions.zread_file = readFile;
    functions.zwrite_file = writeFile;
    functions.ztell64_file = tellFile;
    functions.zseek64_file = seekFile;
    functions.zclose_file = closeFile;
    functions.zerror_file = testError;
    functions.opaque = nullptr;
}

} // namespace Tovan2
