#include "patcher/FolderTree.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace patcher
{

namespace
{

// Enough to stay well under the process's descriptor limit, big enough for the usual few folders.
constexpr std::size_t kCachedFolders = 32;

std::string joined(const std::vector<std::string>& parts, std::size_t count)
{
    std::string path;
    for (std::size_t i = 0; i < count; ++i)
        path += (i ? "/" : "") + parts[i];
    return path;
}

// The GNU and the XSI strerror_r differ; this overload set takes whichever the library gives.
[[maybe_unused]] std::string messageOf(int result, const char* buffer)
{
    return result == 0 ? buffer : "error";
}
[[maybe_unused]] std::string messageOf(const char* result, const char*)
{
    return result;
}

} // namespace

std::string errnoText(int error)
{
    char buffer[256] = {};
    return messageOf(strerror_r(error, buffer, sizeof buffer), buffer);
}

FolderTree::~FolderTree()
{
    closeCached();
}

void FolderTree::closeCached()
{
    for (const auto& folder : m_cache)
        ::close(folder.second);
    m_cache.clear();
}

int FolderTree::open(const std::vector<std::string>& parts, std::size_t count, bool create)
{
    if (count == 0)
        return m_rootFd;
    const std::string path = joined(parts, count);
    const auto cached = m_cache.find(path);
    if (cached != m_cache.end())
        return cached->second;

    const int parentFd = open(parts, count - 1, create);
    if (parentFd < 0)
        return -1;
    const char* name = parts[count - 1].c_str();
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(parentFd, name, flags);
    if (fd < 0 && errno == ENOENT && create)
    {
        if (::mkdirat(parentFd, name, 0755) != 0)
            return -1;
        m_created.push_back({&parts, count});
        fd = ::openat(parentFd, name, flags);
    }
    if (fd < 0)
        return -1;
    // The parent is not needed any more; dropping the whole cache keeps this simple and reopening is cheap.
    if (m_cache.size() >= kCachedFolders)
        closeCached();
    m_cache.emplace(path, fd);
    return fd;
}

std::string FolderTree::removeCreated()
{
    closeCached();
    std::string problems;
    for (auto folder = m_created.rbegin(); folder != m_created.rend(); ++folder)
    {
        const std::vector<std::string>& parts = *folder->parts;
        const int parentFd = open(parts, folder->count - 1, false);
        if (parentFd >= 0 && ::unlinkat(parentFd, parts[folder->count - 1].c_str(), AT_REMOVEDIR) == 0)
            continue;
        const int error = errno;
        problems += (problems.empty() ? "" : "; ") + std::string("the folder ") +
                    joined(parts, folder->count) + " stays: " + errnoText(error);
    }
    closeCached();
    m_created.clear();
    return problems;
}

} // namespace patcher
