/*
 * Loads one scope's settings file into an in-memory key tree, answers reads and edits from that
 * tree, and writes the whole tree back when save is called. The constructor reads and parses once,
 * and edits touch memory only, so nothing of them reaches the disk before save. What loading could
 * not take in is remembered in m_keepAside, which makes the first save move the old file to a
 * backup name before a new one takes its place. Writing goes through a synced temporary file and a
 * rename, and removeStaleTemporaryFiles recognises leftovers of that step by the process id in
 * their names.
 */
#include "platform/registry/SettingsStore.h"

#include "platform/os/Os.h"
#include "platform/os/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::registry
{

namespace
{

constexpr mode_t FILE_PERMISSIONS = 0644;
constexpr const char* USER_FILE_NAME = "user.settings";
constexpr const char* TEMPORARY_SUFFIX = ".tmp";
// Enough for years of damaged files; past it the file is replaced.
constexpr int MAX_BACKUPS = 1000;

// Reads at most MAX_SETTINGS_FILE_SIZE + 1 bytes: anything longer is refused by the parser. False
// with the reason when the file cannot be read; a missing file is no error (empty reason).
bool readCapped(const std::string& path, std::string& bytes, std::string& error)
{
    os::RegularFileOpen result = os::RegularFileOpen::Missing;
    std::FILE* file = os::openRegularFile(path, result);
    if (!file)
    {
        // When stat fails, as it does for a missing file, error keeps what the caller passed in.
        // The constructor passes an empty string, and that is how a missing file stays silent.
        struct stat info;
        if (result == os::RegularFileOpen::NotRegularFile)
            error = "not a regular file";
        else if (stat(path.c_str(), &info) == 0)
            error = S_ISDIR(info.st_mode) ? "a folder" : "no access";
        return false;
    }
    bytes.clear();
    char buffer[65536];
    size_t got;
    // The size is tested before each block, so the last one may overshoot the limit. That is
    // enough for the parser to see that the file is too long.
    while (bytes.size() <= MAX_SETTINGS_FILE_SIZE && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and it has to
    // be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        error = "the file could not be read";
    return !failed;
}

// write may take only part of the bytes, so the loop goes on from done until all are out. A call
// interrupted by a signal is repeated.
bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// "<file>.<pid>-<n>.tmp": the writer's process id tells a save under way from one cut short.
std::string temporaryName(const std::string& file, pid_t pid, unsigned counter)
{
    return file + "." + std::to_string(pid) + "-" + std::to_string(counter) + TEMPORARY_SUFFIX;
}

// Accepts 1 to 10 ASCII digits in the half-open range from begin to end. The cap keeps stoull in
// temporaryWriter from overflowing.
bool isNumber(const std::string& text, size_t begin, size_t end)
{
    if (begin >= end || end - begin > 10)
        return false;
    for (size_t i = begin; i < end; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// The writer's process id when the name is one that temporaryName gives for the file; 0 otherwise.
pid_t temporaryWriter(const std::string& name, const std::string& file)
{
    const std::string suffix = TEMPORARY_SUFFIX;
    const size_t begin = file.size() + 1;
    // The 3 is the shortest middle part, a digit, a dash and a digit, as in
    // "user.settings.7-0.tmp". The length is tested first so that the index and the suffix
    // comparison stay inside the name.
    if (name.size() < begin + 3 + suffix.size() || name.compare(0, file.size(), file) != 0 ||
        name[file.size()] != '.' || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const size_t end = name.size() - suffix.size();
    // In "user.settings.4321-7.tmp" begin is 14, dash 18 and end 20. A second dash would fall into
    // the counter part and fail the digit test.
    const size_t dash = name.find('-', begin);
    if (dash == std::string::npos || dash >= end || !isNumber(name, begin, dash) ||
        !isNumber(name, dash + 1, end))
        return 0;
    const unsigned long long pid = std::stoull(name.substr(begin, dash - begin));
    // Ten digits can still exceed INT_MAX; such a number is treated as no match, like a process id
    // of 0.
    return pid > 0 && pid <= static_cast<unsigned long long>(INT_MAX) ? static_cast<pid_t>(pid) : 0;
}

bool isProcessRunning(pid_t pid)
{
    // Signal 0 delivers nothing and only checks the target. EPERM means that the process exists
    // but may not be signalled, so it counts as running.
    return kill(pid, 0) == 0 || errno == EPERM;
}

// Temporary file beside the target, synced, then renamed over it.
bool writeFileAtomic(const std::string& target, const std::string& bytes)
{
    // Shared by all stores of the process, so that saves running at the same time get different
    // names.
    static std::atomic<unsigned> s_counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temp = temporaryName(target, getpid(), s_counter++);
        // O_EXCL refuses a name already taken, and the loop then tries the next counter. Any other
        // failure, such as a missing folder, ends the attempt at once.
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FILE_PERMISSIONS);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file. A failing close counts too, since some file systems report write errors
    // only there.
    bool ok = writeAll(fd, bytes) && fsync(fd) == 0;
    if (close(fd) != 0)
        ok = false;
    if (!ok || rename(temp.c_str(), target.c_str()) != 0)
    {
        // unlink may overwrite errno, which save prints as the reason.
        int error = errno;
        unlink(temp.c_str());
        errno = error;
        return false;
    }
    // The rename must reach the disk too.
    const std::string folder = std::filesystem::path(target).parent_path().string();
    // A target without a folder part lies in the current directory. Failure to open or sync the
    // folder does not change the result, because the new file is already in place.
    int folderFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

// Moves the file to the first free name of "<file>.bak", "<file>.1.bak", ... without ever replacing
// one: a hard link fails on a taken name, so two runs cannot pick the same backup. A folder is left
// where it is. The backup's path, or empty when nothing was moved.
std::string keepAside(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return std::string();
    for (int number = 0; number < MAX_BACKUPS; ++number)
    {
        const std::string backup = number == 0 ? path + ".bak" : path + "." + std::to_string(number) + ".bak";
        if (link(path.c_str(), backup.c_str()) == 0)
        {
            // The old name goes only after the backup name exists, so the contents have a name at
            // every moment.
            unlink(path.c_str());
            return backup;
        }
        if (errno == EEXIST)
            continue;
        // File systems without hard links: a checked rename is the best left.
        if (lstat(backup.c_str(), &info) == 0)
            continue;
        return std::rename(path.c_str(), backup.c_str()) == 0 ? backup : std::string();
    }
    return std::string();
}

} // namespace

std::string defaultFolder()
{
    return os::userConfigFolder() + "/larkspur";
}

std::string scopeFilePath(Scope scope, const std::string& folder)
{
    return folder + (scope == Scope::Machine ? "/machine.settings" : "/user.settings");
}

int SettingsStore::removeStaleTemporaryFiles(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    // The names are gathered first because it is unspecified whether readdir still returns entries
    // removed during the walk.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    // This descriptor belongs to dir and ends with closedir, which therefore comes after the last
    // unlinkat.
    const int folderFd = dirfd(dir);
    int removed = 0;
    for (const std::string& name : names)
    {
        // Only the user's file is ever written, so only its temporary files can be ours.
        const pid_t writer = temporaryWriter(name, USER_FILE_NAME);
        // The own id is compared first: isProcessRunning would report this process as running and
        // the leftover would stay.
        if (writer == 0 || (writer != getpid() && isProcessRunning(writer)))
            continue;
        struct stat info;
        // Links are not followed, so a symbolic link with a matching name is not a regular file
        // and stays.
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (unlinkat(folderFd, name.c_str(), 0) == 0)
        {
            os::debugOutput("Removed \"" + folder + "/" + name +
                            "\", left behind by a settings save that was cut short\n");
            ++removed;
        }
    }
    closedir(dir);
    return removed;
}

SettingsStore::SettingsStore(Scope scope, const std::string& folder)
    : m_scope(scope), m_path(scopeFilePath(scope, folder))
{
    std::string bytes;
    SettingsReadReport report;
    // A failed read skips the parser and leaves the reason readCapped gave; a refused file gets
    // the parser's reason instead.
    if (readCapped(m_path, bytes, m_loadError) && !parseSettingsFile(bytes, m_tree, report))
        m_loadError = report.refusal;
    m_skippedLines = report.skippedLines;
    // A missing file gives neither a reason nor skipped lines, so it asks for no backup.
    m_keepAside = !m_loadError.empty() || m_skippedLines > 0;
    if (!m_loadError.empty())
        os::debugOutput("Error: the settings file \"" + m_path + "\" cannot be read (" + m_loadError +
                        "); its settings are ignored\n");
    for (const std::string& line : report.skipped)
        os::debugOutput("Error: the settings file \"" + m_path + "\", " + line + "; the line is skipped\n");
    // The count may exceed the lines described: with 25 skipped and 20 described, this reports 5
    // more.
    if (report.skippedLines > report.skipped.size())
        os::debugOutput("Error: the settings file \"" + m_path +
                        "\": " + std::to_string(report.skippedLines - report.skipped.size()) +
                        " more lines are skipped\n");
}

bool SettingsStore::hasKey(const std::string& path) const
{
    return m_tree.findKey(path) != nullptr;
}

bool SettingsStore::createKey(const std::string& path)
{
    return isWritable() && m_tree.addKey(path) != nullptr;
}

bool SettingsStore::deleteKey(const std::string& path)
{
    return isWritable() && m_tree.deleteKey(path);
}

std::vector<std::string> SettingsStore::getSubkeyNames(const std::string& path) const
{
    std::vector<std::string> names;
    // A missing key gives an empty list, just like a key without subkeys; hasKey tells them apart.
    if (const SettingsKey* key = m_tree.findKey(path))
        for (const auto& entry : key->getSubkeys())
            names.push_back(entry.second->getName());
    return names;
}

std::vector<SettingsValue> SettingsStore::getValues(const std::string& path) const
{
    const SettingsKey* key = m_tree.findKey(path);
    return key ? key->getValues() : std::vector<SettingsValue>();
}

bool SettingsStore::getValue(const std::string& path, const std::string& name, std::string& text) const
{
    const SettingsKey* key = m_tree.findKey(path);
    const SettingsValue* value = key ? key->findValue(name) : nullptr;
    // On false the caller's text keeps its old content.
    if (!value)
        return false;
    text = value->text;
    return true;
}

bool SettingsStore::setValue(const std::string& path, const std::string& name, const std::string& text)
{
    SettingsKey* key = isWritable() ? m_tree.findKey(path) : nullptr;
    if (!key)
        return false;
    key->setValue(name, text);
    return true;
}

bool SettingsStore::deleteValue(const std::string& path, const std::string& name)
{
    SettingsKey* key = isWritable() ? m_tree.findKey(path) : nullptr;
    return key && key->deleteValue(name);
}

bool SettingsStore::fitsFile() const
{
    // Formats the whole tree to measure it, with the same function and limit as save, so the two
    // agree. The cost grows with the tree.
    return formatSettingsFile(m_tree).size() <= MAX_SETTINGS_FILE_SIZE;
}

bool SettingsStore::save()
{
    if (!isWritable())
        return false;
    // A file the next start would refuse whole must not replace one it can read.
    const std::string text = formatSettingsFile(m_tree);
    // Tested before anything on disk is touched, so a refused save leaves the old file and
    // m_keepAside as they were.
    if (text.size() > MAX_SETTINGS_FILE_SIZE)
    {
        os::debugOutput("Error: the settings for \"" + m_path + "\" would take more than " +
                        std::to_string(MAX_SETTINGS_FILE_SIZE) + " bytes; they are not saved\n");
        return false;
    }
    std::error_code ignored;
    // An error here is not reported by itself: without the folder, writeFileAtomic fails below and
    // save logs that.
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ignored);
    if (m_keepAside)
    {
        // This has to happen before the write, whose rename would destroy the unread contents.
        const std::string backup = keepAside(m_path);
        // The result is also empty when the file has vanished since loading or a folder has its
        // name, so the error is logged only if something other than a folder is still there.
        if (!backup.empty())
            os::debugOutput("The settings file \"" + m_path +
                            "\" was not read whole; it was kept aside as \"" + backup + "\"\n");
        else if (std::filesystem::exists(m_path, ignored) && !std::filesystem::is_directory(m_path, ignored))
            os::debugOutput("Error: the settings file \"" + m_path +
                            "\" was not read whole and could not be kept aside; this save replaces it\n");
        // One attempt is made per store; later saves replace the file without adding backups.
        m_keepAside = false;
    }
    if (writeFileAtomic(m_path, text))
        return true;
    os::debugOutput("Error: the settings file \"" + m_path + "\" cannot be written (" + std::strerror(errno) +
                    ")\n");
    return false;
}

} // namespace platform::registry
