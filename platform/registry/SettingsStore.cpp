#include "platform/registry/SettingsStore.h"

#include "platform/os/Os.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::registry
{

namespace
{

constexpr mode_t FILE_PERMISSIONS = 0644;

// Reads at most MAX_SETTINGS_FILE_SIZE + 1 bytes: anything longer is refused by the parser.
// False with errno set when the file cannot be read; ENOENT for a missing file.
bool readCapped(const std::string& path, std::string& bytes)
{
    // Non-blocking, so that a pipe in the file's place is refused instead of waited on.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        errno = EISDIR;
        return false;
    }
    bytes.clear();
    char buffer[65536];
    while (bytes.size() <= MAX_SETTINGS_FILE_SIZE)
    {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            int error = errno;
            close(fd);
            errno = error;
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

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

// Temporary file beside the target, synced, then renamed over it.
bool writeFileAtomic(const std::string& target, const std::string& bytes)
{
    static std::atomic<unsigned> s_counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temp = target + "." + std::to_string(getpid()) + "-" + std::to_string(s_counter++) + ".tmp";
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FILE_PERMISSIONS);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes) && fsync(fd) == 0;
    if (close(fd) != 0)
        ok = false;
    if (!ok || rename(temp.c_str(), target.c_str()) != 0)
    {
        int error = errno;
        unlink(temp.c_str());
        errno = error;
        return false;
    }
    // The rename must reach the disk too.
    const std::string folder = std::filesystem::path(target).parent_path().string();
    int folderFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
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

SettingsStore::SettingsStore(Scope scope, const std::string& folder)
    : m_scope(scope), m_path(scopeFilePath(scope, folder))
{
    std::string bytes;
    if (!readCapped(m_path, bytes))
    {
        if (errno != ENOENT)
            m_loadError = std::strerror(errno);
    }
    else if (!parseSettingsFile(bytes, m_keys, m_loadError))
    {
        m_keys.clear();
    }
    if (!m_loadError.empty())
        os::debugOutput("Error: the settings file \"" + m_path + "\" cannot be read (" + m_loadError +
                        "); its settings are ignored\n");
}

const SettingsKey* SettingsStore::findKey(const std::string& path) const
{
    auto it = m_keys.find(foldName(path));
    return it == m_keys.end() ? nullptr : &it->second;
}

SettingsKey* SettingsStore::findKey(const std::string& path)
{
    auto it = m_keys.find(foldName(path));
    return it == m_keys.end() ? nullptr : &it->second;
}

bool SettingsStore::hasKey(const std::string& path) const
{
    return findKey(path) != nullptr;
}

bool SettingsStore::createKey(const std::string& path)
{
    if (!isWritable() || !isValidKeyPath(path))
        return false;
    addKeyPath(m_keys, path);
    return true;
}

bool SettingsStore::deleteKey(const std::string& path)
{
    auto it = m_keys.find(foldName(path));
    if (!isWritable() || it == m_keys.end())
        return false;
    const std::string prefix = it->first + '\\';
    m_keys.erase(it);
    // Subkeys sort together from their common prefix, not always right after the key ("a b" < "a\\b").
    it = m_keys.lower_bound(prefix);
    while (it != m_keys.end() && it->first.compare(0, prefix.size(), prefix) == 0)
        it = m_keys.erase(it);
    return true;
}

std::vector<std::string> SettingsStore::getSubkeyNames(const std::string& path) const
{
    std::vector<std::string> names;
    auto it = m_keys.find(foldName(path));
    if (it == m_keys.end())
        return names;
    const std::string prefix = it->first + '\\';
    for (it = m_keys.lower_bound(prefix);
         it != m_keys.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
    {
        if (it->first.find('\\', prefix.size()) == std::string::npos)
            names.push_back(it->second.path.substr(prefix.size()));
    }
    return names;
}

std::vector<SettingsValue> SettingsStore::getValues(const std::string& path) const
{
    const SettingsKey* key = findKey(path);
    return key ? key->values : std::vector<SettingsValue>();
}

bool SettingsStore::getValue(const std::string& path, const std::string& name, std::string& text) const
{
    const SettingsKey* key = findKey(path);
    if (!key)
        return false;
    const std::string folded = foldName(name);
    for (const SettingsValue& value : key->values)
    {
        if (foldName(value.name) == folded)
        {
            text = value.text;
            return true;
        }
    }
    return false;
}

bool SettingsStore::setValue(const std::string& path, const std::string& name, const std::string& text)
{
    SettingsKey* key = isWritable() ? findKey(path) : nullptr;
    if (!key)
        return false;
    const std::string folded = foldName(name);
    for (SettingsValue& value : key->values)
    {
        if (foldName(value.name) == folded)
        {
            value.text = text;
            return true;
        }
    }
    key->values.push_back({name, text});
    return true;
}

bool SettingsStore::deleteValue(const std::string& path, const std::string& name)
{
    SettingsKey* key = isWritable() ? findKey(path) : nullptr;
    if (!key)
        return false;
    const std::string folded = foldName(name);
    auto it = std::find_if(key->values.begin(), key->values.end(),
                           [&](const SettingsValue& value) { return foldName(value.name) == folded; });
    if (it == key->values.end())
        return false;
    key->values.erase(it);
    return true;
}

bool SettingsStore::save()
{
    if (!isWritable())
        return false;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ignored);
    if (writeFileAtomic(m_path, formatSettingsFile(m_keys)))
        return true;
    os::debugOutput("Error: the settings file \"" + m_path + "\" cannot be written (" + std::strerror(errno) +
                    ")\n");
    return false;
}

} // namespace platform::registry
