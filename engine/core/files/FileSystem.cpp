/*
 * Wraps the POSIX file calls so that callers may pass paths with either separator and get results
 * back instead of errors. Their paths go through toSystemPath before they reach the system. Saves
 * run through writeFileAtomic, which fills a temporary file beside the target and renames it over;
 * removeStaleTemporaryFiles finds leftovers by the same name pattern, so temporaryName and
 * temporaryWriter must change together. Folder contents are deleted through open descriptors, not
 * paths. The saved-data functions build on one another, each creating its own level.
 */
#include "engine/core/files/FileSystem.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/files/FileSystemTestHooks.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"
#include "platform/os/Os.h"
#include "platform/os/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Tovan2
{

namespace
{

constexpr mode_t FOLDER_PERMISSIONS = 0755;
// Also the mask for the permissions that a replaced file may keep.
constexpr mode_t FILE_PERMISSIONS = 0644;

// Null makes no step fail. It is a plain pointer, so set it while no other thread is saving.
detail::AtomicWriteFailHook s_atomicWriteFailHook = nullptr;

// The engine accepts "\" as a separator; the system does not.
std::string toSystemPath(const std::string& path)
{
    std::string result = path;
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

bool failAt(detail::AtomicWriteStep step)
{
    return s_atomicWriteFailHook && s_atomicWriteFailHook(step);
}

bool isDotOrDotDot(const char* name)
{
    // Names such as ".a" and "..." are ordinary entries and give false.
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

bool readFolderNames(DIR* dir, std::vector<std::string>& names)
{
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared again after each entry because storing the name may change it. After an error, the
    // names read so far stay in the vector.
    errno = 0;
    while (const dirent* entry = readdir(dir))
    {
        if (!isDotOrDotDot(entry->d_name))
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    return errno == 0;
}

// Empties the folder open as folderFd (and closes it). Works relative to the open
// folder so that a symbolic link swapped in meanwhile is never followed.
bool deleteFolderContents(int folderFd)
{
    // On success the stream owns folderFd and closedir closes it; only a failed fdopendir leaves
    // it to be closed by hand.
    DIR* dir = fdopendir(folderFd);
    if (!dir)
    {
        close(folderFd);
        return false;
    }
    // All names are collected first, so that no entry is removed while readdir is still walking
    // the folder.
    std::vector<std::string> names;
    bool ok = readFolderNames(dir, names);
    for (const std::string& name : names)
    {
        struct stat info;
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            // A failure doesn't end the loop: the rest is still deleted, and only the result
            // tells.
            ok = false;
            continue;
        }
        if (S_ISDIR(info.st_mode))
        {
            // O_NOFOLLOW makes this fail if the folder was swapped for a link after the check
            // above. The recursive call closes childFd on every path.
            int childFd = openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd < 0 || !deleteFolderContents(childFd))
                ok = false;
            if (unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) != 0)
                ok = false;
        }
        else if (unlinkat(folderFd, name.c_str(), 0) != 0)
        {
            ok = false;
        }
    }
    closedir(dir);
    return ok;
}

void syncFolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    // "a.dat" gives ".", "/a.dat" gives "/" and "x/y/a.dat" gives "x/y".
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

bool writeAll(int fd, const unsigned char* bytes, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        // One call may write less than asked, so the loop goes on from done. Each request is
        // capped at 1 GiB.
        ssize_t n = write(fd, bytes + done, std::min<size_t>(size - done, 1u << 30));
        if (n < 0)
        {
            // A signal came before anything was written; the same range is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string temporaryName(const std::string& file, pid_t pid, unsigned counter)
{
    // "save.dat" with pid 1234 and counter 7 gives ".save.dat.1234-7.tmp".
    return "." + file + "." + std::to_string(pid) + "-" + std::to_string(counter) + ".tmp";
}

bool isAllDigits(const std::string& text, size_t begin, size_t end)
{
    // At most 10 digits, so that std::stoull in temporaryWriter can't overflow and throw; an empty
    // range is no number.
    if (begin >= end || end - begin > 10)
        return false;
    for (size_t i = begin; i < end; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// The writer's process id when the name is one that temporaryName gives; 0 otherwise.
pid_t temporaryWriter(const std::string& name)
{
    const std::string suffix = ".tmp";
    // The shortest possible name is ".a.1-0.tmp", 10 characters. This check also keeps the
    // subtractions below from wrapping.
    if (name.size() < 1 + 1 + 1 + 1 + 1 + 1 + suffix.size() || name[0] != '.' ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const size_t end = name.size() - suffix.size();
    // Searching from the right lets the file's own name hold dashes and dots: ".a-b.c.1234-7.tmp"
    // still gives 1234.
    const size_t dash = name.rfind('-', end - 1);
    if (dash == std::string::npos || !isAllDigits(name, dash + 1, end))
        return 0;
    const size_t dot = name.rfind('.', dash - 1);
    // A dot before index 2 would leave no file name between it and the leading dot.
    if (dot == std::string::npos || dot < 2 || !isAllDigits(name, dot + 1, dash))
        return 0;
    const unsigned long long pid = std::stoull(name.substr(dot + 1, dash - dot - 1));
    // Ten digits can exceed what a process id holds, and 0 must not reach kill, where it means the
    // whole process group.
    return pid > 0 && pid <= static_cast<unsigned long long>(INT_MAX) ? static_cast<pid_t>(pid) : 0;
}

bool isProcessRunning(pid_t pid)
{
    // Signal 0 sends nothing and only checks that the process exists. EPERM means that it does,
    // but belongs to another user.
    return kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

namespace detail
{

void setAtomicWriteFailHook(AtomicWriteFailHook hook)
{
    s_atomicWriteFailHook = hook;
}

} // namespace detail

bool fileExists(const std::string& path)
{
    struct stat info;
    // stat follows links, so a link counts as what it points to. Anything that is not a folder
    // passes, a FIFO or a device too.
    return !path.empty() && stat(toSystemPath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void makeDirectories(const std::string& path)
{
    if (path.empty())
        return;
    std::string systemPath = toSystemPath(path);
    struct stat info;
    if (stat(systemPath.c_str(), &info) == 0)
        return;
    // Parents come first: "a/b/c" recurses to "a/b" and "a", then creates them from the top down.
    // A separator at 0 is the root, which needs no creating.
    size_t separator = systemPath.rfind('/');
    if (separator != std::string::npos && separator > 0)
        makeDirectories(systemPath.substr(0, separator));
    mkdir(systemPath.c_str(), FOLDER_PERMISSIONS);
}

bool deleteDirectory(const std::string& folder)
{
    // Refuses the empty path and every one-character path, among them "/" and ".".
    if (folder.size() < 2)
        return false;
    std::string systemPath = toSystemPath(folder);
    // A trailing slash would make the system follow a link in the last component.
    while (systemPath.size() > 1 && systemPath.back() == '/')
        systemPath.pop_back();
    // Reached by paths made of separators only, such as "//", which the loop above cuts down to
    // "/".
    if (systemPath == "/")
        return false;
    int fd = open(systemPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = deleteFolderContents(fd);
    // rmdir takes only an empty folder, so whatever could not be deleted keeps its folder too.
    if (rmdir(systemPath.c_str()) != 0)
        ok = false;
    return ok;
}

std::string getCurrentDirectory()
{
    char buffer[PATH_MAX];
    // getcwd gives null when the path doesn't fit the buffer, which also ends as an empty string.
    return getcwd(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
}

std::string getModuleFileName()
{
    return platform::os::programPath();
}

std::string getModuleDirectory()
{
    std::string path = getModuleFileName();
    size_t separator = path.find_last_of("/\\");
    // "/opt/game/run" gives "/opt/game"; a path without a separator is returned whole.
    return separator == std::string::npos ? path : path.substr(0, separator);
}

std::string getCommonSavedRoot()
{
    std::string root = platform::os::userDataFolder();
    // Must come before back(), which is undefined on an empty string.
    if (root.empty())
        return root;
    if (root.back() != '/' && root.back() != '\\')
        root += '/';
    root += "Brindle/Games";
    makeDirectories(root);
    return normalizePath(root);
}

std::string getSavedDataGameId()
{
    iEngineContext* context = getEngineContext();
    return context ? context->getSavedDataGameId() : std::string(UNTITLED_GAME_ID);
}

std::string getSavedDataFolder()
{
    return getSavedDataFolder(getSavedDataGameId());
}

std::string getSavedDataFolder(const std::string& gameId)
{
    std::string folder = getCommonSavedRoot();
    if (folder.empty())
        return folder;
    folder += "/" + makeSafeFileName(gameId);
    // One level is enough, since getCommonSavedRoot has made the parents. When the folder is
    // already there, mkdir fails harmlessly.
    mkdir(folder.c_str(), FOLDER_PERMISSIONS);
    return folder;
}

std::string getSavedTempFolder()
{
    std::string folder = getSavedDataFolder();
    // Without a saved-data folder the result is "_temp" in the current folder.
    if (!folder.empty())
        folder += '/';
    folder += "_temp";
    mkdir(toSystemPath(folder).c_str(), FOLDER_PERMISSIONS);
    return folder;
}

bool listDirectory(const std::string& folder, std::vector<std::string>& names)
{
    DIR* dir = opendir(toSystemPath(folder).c_str());
    if (!dir)
        return false;
    // The names are appended to what the vector already holds, and those read before an error stay
    // in it.
    bool ok = readFolderNames(dir, names);
    closedir(dir);
    return ok;
}

bool grantEveryoneAccess(const std::string& /*path*/)
{
    return true;
}

std::FILE* openFile(const char* mode, const std::string& path)
{
    if (!mode || path.empty())
        return nullptr;
    return std::fopen(toSystemPath(path).c_str(), mode);
}

std::FILE* openFileForReading(const std::string& path)
{
    ReadOpenFailure ignored;
    return openFileForReading(path, ignored);
}

std::FILE* openFileForReading(const std::string& path, ReadOpenFailure& failure)
{
    platform::os::RegularFileOpen result = platform::os::RegularFileOpen::Missing;
    std::FILE* file = platform::os::openRegularFile(toSystemPath(path), result);
    // Any result other than the two named here counts as Missing, so a value added to the
    // platform's enum would land there.
    failure = result == platform::os::RegularFileOpen::Opened           ? ReadOpenFailure::None
              : result == platform::os::RegularFileOpen::NotRegularFile ? ReadOpenFailure::NotRegularFile
                                                                        : ReadOpenFailure::Missing;
    return file;
}

bool writeFileAtomic(const std::string& path, const void* data, size_t size)
{
    AtomicWriteFailure ignored;
    return writeFileAtomic(path, data, size, ignored);
}

bool writeFileAtomic(const std::string& path, const void* data, size_t size, AtomicWriteFailure& failure)
{
    failure = AtomicWriteFailure();
    // Null data is accepted with size 0 and writes an empty file.
    if (path.empty() || (!data && size > 0))
    {
        failure = {"starting", EINVAL};
        return false;
    }
    // Shared by all threads, so that two saves of the same file at once get different temporary
    // names.
    static std::atomic<unsigned> s_counter{0};
    const std::string target = toSystemPath(path);
    // The temporary file must lie in the target's folder, because rename can't cross file systems.
    // "x/a.dat" splits into "x/" and "a.dat".
    const size_t slash = target.rfind('/');
    const std::string folderPart = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string namePart = slash == std::string::npos ? target : target.substr(slash + 1);

    // A failure made by the test hook stands for an input/output error.
    const auto injected = [&](const char* step)
    {
        failure = {step, EIO};
        return false;
    };
    constexpr const char* CREATING = "creating a temporary file beside it";
    if (failAt(detail::AtomicWriteStep::Create))
        return injected(CREATING);
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name already in use, and only then is the next counter value tried; any
    // other error ends the save at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temp = folderPart + temporaryName(namePart, getpid(), s_counter++);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FILE_PERMISSIONS);
        if (fd < 0 && errno != EEXIST)
        {
            failure = {CREATING, errno};
            return false;
        }
    }
    if (fd < 0)
    {
        failure = {CREATING, EEXIST};
        return false;
    }

    // The error is taken before closing and unlinking, which may set errno themselves.
    auto abandon = [&](const char* step, int error)
    {
        failure = {step, error};
        // After the file has been closed fd is -1, and only the unlink is left to do.
        if (fd >= 0)
            close(fd);
        unlink(temp.c_str());
        return false;
    };

    // A replaced file keeps a stricter choice of its owner, never more than 0644.
    struct stat old;
    // An old mode of 0600 stays 0600, while 0664 becomes 0644. It is set before the first byte is
    // written, so the content is never more open than that.
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(fd, old.st_mode & FILE_PERMISSIONS);

    constexpr const char* WRITING = "writing it";
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (failAt(detail::AtomicWriteStep::Write))
    {
        // Writes half of the data, so that abandon has a truly partial file to remove.
        writeAll(fd, bytes, size / 2);
        return abandon(WRITING, EIO);
    }
    if (!writeAll(fd, bytes, size))
        return abandon(WRITING, errno);
    constexpr const char* SYNCING = "flushing it to disk";
    if (failAt(detail::AtomicWriteStep::Sync))
        return abandon(SYNCING, EIO);
    // Must come before the rename: otherwise a power cut could leave the target's name on content
    // that never reached the disk.
    if (fsync(fd) != 0)
        return abandon(SYNCING, errno);
    // The file is really closed even when the hook fails this step, so no descriptor leaks. close
    // can itself report a delayed write error.
    int closeError = failAt(detail::AtomicWriteStep::Close) ? EIO : 0;
    if (close(fd) != 0 && closeError == 0)
        closeError = errno;
    // Whether close succeeded or not, the descriptor must not be closed again by abandon.
    fd = -1;
    if (closeError != 0)
        return abandon("closing it", closeError);
    constexpr const char* RENAMING = "putting it in place of the old file";
    if (failAt(detail::AtomicWriteStep::Rename))
        return abandon(RENAMING, EIO);
    // rename swaps the name in one step: a reader opening the target gets the whole old file or
    // the whole new one.
    if (rename(temp.c_str(), target.c_str()) != 0)
        return abandon(RENAMING, errno);
    // The rename itself must reach the disk too; the new content is in place either way.
    syncFolderOf(target);
    return true;
}

std::string describeWriteFailure(const AtomicWriteFailure& failure)
{
    // The error's text is the system's; the words in brackets say what a player can do about it.
    const char* meaning = nullptr;
    // Errors not listed here get the system's text alone.
    switch (failure.error)
    {
    case EFBIG:
        meaning = "over the file-size limit";
        break;
    case ENOSPC:
        meaning = "the disk is full";
        break;
    case EDQUOT:
        meaning = "the disk quota is used up";
        break;
    case EACCES:
    case EPERM:
        meaning = "no permission to write there";
        break;
    case EROFS:
        meaning = "the file system is read-only";
        break;
    case ENOENT:
    case ENOTDIR:
        meaning = "the folder is not there";
        break;
    default:
        break;
    }
    std::string text = std::error_code(failure.error, std::generic_category()).message();
    if (meaning)
        text += std::string(" (") + meaning + ")";
    // A null or empty step leaves this part out.
    if (failure.step && *failure.step)
        text += std::string(" while ") + failure.step;
    return text;
}

void logSaveFailure(const std::string& path, const AtomicWriteFailure& failure)
{
    logPrintf("The file '%s' couldn't be saved: %s. What was saved before is kept.\n", logName(path).c_str(),
              describeWriteFailure(failure).c_str());
}

int removeStaleTemporaryFiles(const std::string& folder)
{
    const std::string path = toSystemPath(folder);
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> names;
    // The result is ignored: after a read error, the names found so far are still handled.
    readFolderNames(dir, names);
    // Belongs to dir, so the folder must stay open until the last unlinkat.
    const int folderFd = dirfd(dir);
    int removed = 0;
    for (const std::string& name : names)
    {
        const pid_t writer = temporaryWriter(name);
        // Another live process may still be writing its file, so that one stays.
        if (writer == 0 || (writer != getpid() && isProcessRunning(writer)))
            continue;
        struct stat info;
        // A link is judged as itself, so one with a matching name stays.
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (unlinkat(folderFd, name.c_str(), 0) == 0)
        {
            logPrintf("Removed '%s/%s', left behind by a save that was cut short.\n", path.c_str(),
                      name.c_str());
            ++removed;
        }
    }
    closedir(dir);
    return removed;
}

} // namespace Tovan2
