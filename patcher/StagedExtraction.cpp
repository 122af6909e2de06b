#include "patcher/StagedExtraction.h"

#include "patcher/EntryName.h"
#include "patcher/FolderTree.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace patcher
{

namespace
{

struct CheckedEntry
{
    std::vector<std::string> parts;
    bool isFolder = false;
};

// A file written beside its target, waiting to be renamed into place.
struct StagedFile
{
    std::string entryName;
    std::vector<std::string> folder; // parts of the target's folder
    std::string target;              // the target's name in that folder
    std::string temporary;
    std::string backup;              // a second link to the file it replaces; empty when it is new
    bool renamed = false;
};

std::string joined(const std::vector<std::string>& parts, std::size_t count)
{
    std::string path;
    for (std::size_t i = 0; i < count; ++i)
        path += (i ? "/" : "") + parts[i];
    return path;
}

PatchStatus unsafe(const std::string& name, const std::string& why)
{
    return PatchStatus::fail(PatchFailure::UnsafeEntry, name + ": " + why);
}

PatchStatus writeFailed(const std::string& name, int error)
{
    return PatchStatus::fail(PatchFailure::WriteFailed, name + ": " + errnoText(error));
}

// Every name is checked before anything is written, and so is the shape of the whole: a path
// cannot be a file for one entry and a folder for another.
PatchStatus checkEntries(const std::vector<ArchiveEntry>& entries, std::vector<CheckedEntry>& checked)
{
    std::set<std::string> files;
    std::set<std::string> folders;
    checked.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const ArchiveEntry& entry = entries[i];
        if (entry.isSymbolicLink)
            return unsafe(entry.name, "a symbolic link");
        std::string reason;
        if (!splitEntryName(entry.name, checked[i].parts, reason))
            return unsafe(entry.name, reason);
        checked[i].isFolder = entry.isFolder;
        const std::vector<std::string>& parts = checked[i].parts;
        const std::size_t folderDepth = entry.isFolder ? parts.size() : parts.size() - 1;
        for (std::size_t depth = 1; depth <= folderDepth; ++depth)
            folders.insert(joined(parts, depth));
        if (!entry.isFolder)
            files.insert(joined(parts, parts.size()));
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!checked[i].isFolder && folders.count(joined(checked[i].parts, checked[i].parts.size())))
            return unsafe(entries[i].name, "a file and a folder at once");
    return PatchStatus::success();
}

class Staging
{
public:
    Staging(int rootFd, const FileOperations& operations) : m_folders(rootFd), m_operations(operations) {}
    ~Staging() { rollBack(); }

    PatchStatus makeFolder(const std::string& entryName, const std::vector<std::string>& parts)
    {
        if (m_folders.open(parts, parts.size(), true) < 0)
            return writeFailed(entryName, errno);
        return PatchStatus::success();
    }

    PatchStatus stageFile(const std::string& entryName, const std::vector<std::string>& parts,
                          const std::vector<unsigned char>& data)
    {
        StagedFile staged;
        staged.entryName = entryName;
        staged.folder.assign(parts.begin(), parts.end() - 1);
        staged.target = parts.back();
        const int folderFd = m_folders.open(staged.folder, staged.folder.size(), true);
        if (folderFd < 0)
            return writeFailed(entryName, errno);

        mode_t mode = 0644;
        struct stat existing{};
        if (::fstatat(folderFd, staged.target.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        {
            if (S_ISDIR(existing.st_mode))
                return writeFailed(entryName, EISDIR);
            if (S_ISLNK(existing.st_mode))
                return unsafe(entryName, "the target is a symbolic link");
            if (!S_ISREG(existing.st_mode))
                return unsafe(entryName, "the target is not a regular file");
            // The replacement keeps the permissions of the file it replaces.
            mode = existing.st_mode & 07777;
        }
        else if (errno != ENOENT)
            return writeFailed(entryName, errno);

        staged.temporary = ".larkpatch-" + std::to_string(::getpid()) + "-" + std::to_string(m_counter++) + ".tmp";
        const int fd = ::openat(folderFd, staged.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                mode);
        if (fd < 0)
            return writeFailed(entryName, errno);
        m_files.push_back(staged);
        const int writeError = writeAll(fd, data);
        const int modeError = ::fchmod(fd, mode) == 0 ? 0 : errno;
        const int closeError = ::close(fd) == 0 ? 0 : errno;
        if (writeError || modeError || closeError)
            return writeFailed(entryName, writeError ? writeError : modeError ? modeError : closeError);
        return PatchStatus::success();
    }

    // Every file is in place, or (after a failure) every file is as it was.
    PatchStatus commit()
    {
        dropEarlierDuplicates();
        // Second links to the files about to be replaced, so a failed rename can put them back.
        for (StagedFile& staged : m_files)
        {
            const int folderFd = m_folders.open(staged.folder, staged.folder.size(), false);
            if (folderFd < 0)
                return writeFailed(staged.entryName, errno);
            struct stat existing{};
            if (::fstatat(folderFd, staged.target.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const std::string backup = ".larkpatch-" + std::to_string(::getpid()) + "-" + std::to_string(m_counter++) + ".bak";
            if (::linkat(folderFd, staged.target.c_str(), folderFd, backup.c_str(), 0) != 0)
                return writeFailed(staged.entryName, errno);
            staged.backup = backup;
        }
        for (StagedFile& staged : m_files)
        {
            const int folderFd = m_folders.open(staged.folder, staged.folder.size(), false);
            if (folderFd < 0)
                return writeFailed(staged.entryName, errno);
            if (m_operations.renameat(folderFd, staged.temporary.c_str(), folderFd, staged.target.c_str()) != 0)
                return writeFailed(staged.entryName, errno);
            staged.renamed = true;
        }
        for (const StagedFile& staged : m_files)
        {
            const int folderFd = m_folders.open(staged.folder, staged.folder.size(), false);
            if (folderFd >= 0 && !staged.backup.empty())
                ::unlinkat(folderFd, staged.backup.c_str(), 0);
        }
        m_files.clear();
        m_committed = true;
        return PatchStatus::success();
    }

private:
    int writeAll(int fd, const std::vector<unsigned char>& data)
    {
        std::size_t done = 0;
        while (done < data.size())
        {
            const ssize_t written = m_operations.write(fd, data.data() + done, data.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return errno;
            if (written == 0)
                return EIO;
            done += static_cast<std::size_t>(written);
        }
        return 0;
    }

    // A later entry of the same path wins, as it would when written in order.
    void dropEarlierDuplicates()
    {
        std::map<std::string, std::size_t> last;
        for (std::size_t i = 0; i < m_files.size(); ++i)
            last[joined(m_files[i].folder, m_files[i].folder.size()) + "/" + m_files[i].target] = i;
        std::vector<StagedFile> kept;
        for (std::size_t i = 0; i < m_files.size(); ++i)
        {
            if (last[joined(m_files[i].folder, m_files[i].folder.size()) + "/" + m_files[i].target] == i)
                kept.push_back(m_files[i]);
            else
                removeTemporary(m_files[i]);
        }
        m_files = std::move(kept);
    }

    void removeTemporary(const StagedFile& staged)
    {
        const int folderFd = m_folders.open(staged.folder, staged.folder.size(), false);
        if (folderFd >= 0)
            ::unlinkat(folderFd, staged.temporary.c_str(), 0);
    }

    // Puts back what was replaced, removes what was added, then the folders this run made.
    void rollBack()
    {
        if (m_committed)
            return;
        for (auto staged = m_files.rbegin(); staged != m_files.rend(); ++staged)
        {
            const int folderFd = m_folders.open(staged->folder, staged->folder.size(), false);
            if (folderFd < 0)
                continue;
            if (staged->renamed && !staged->backup.empty())
                ::renameat(folderFd, staged->backup.c_str(), folderFd, staged->target.c_str());
            else if (staged->renamed)
                ::unlinkat(folderFd, staged->target.c_str(), 0);
            else
            {
                ::unlinkat(folderFd, staged->temporary.c_str(), 0);
                if (!staged->backup.empty())
                    ::unlinkat(folderFd, staged->backup.c_str(), 0);
            }
        }
        m_files.clear();
        m_folders.removeCreated();
    }

    FolderTree m_folders;
    FileOperations m_operations;
    std::vector<StagedFile> m_files;
    unsigned long m_counter = 0;
    bool m_committed = false;
};

ssize_t systemWrite(int fd, const void* data, size_t size)
{
    return ::write(fd, data, size);
}

int systemRenameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    return ::renameat(fromFolder, from, toFolder, to);
}

} // namespace

FileOperations FileOperations::system()
{
    return {systemWrite, systemRenameat};
}

StagedExtraction::StagedExtraction(FileOperations operations) : m_operations(operations) {}

PatchStatus StagedExtraction::extract(PayloadArchive& archive, const std::string& gameFolder,
                                      const PatchProgress& progress)
{
    const std::vector<ArchiveEntry>& entries = archive.entries();
    std::vector<CheckedEntry> checked;
    PatchStatus status = checkEntries(entries, checked);
    if (!status.ok())
        return status;

    const int rootFd = ::open(gameFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return writeFailed(gameFolder, errno);
    {
        Staging staging(rootFd, m_operations);
        std::vector<unsigned char> data;
        for (std::size_t i = 0; i < entries.size() && status.ok(); ++i)
        {
            if (progress)
                progress(i + 1, entries.size(), entries[i].name);
            if (checked[i].isFolder)
                status = staging.makeFolder(entries[i].name, checked[i].parts);
            else
            {
                status = archive.read(i, data);
                if (status.ok())
                    status = staging.stageFile(entries[i].name, checked[i].parts, data);
            }
        }
        if (status.ok())
            status = staging.commit();
    }
    ::close(rootFd);
    return status;
}

} // namespace patcher
