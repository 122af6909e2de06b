#include "patcher/StagedExtraction.h"

#include "patcher/EntryName.h"
#include "patcher/FolderTree.h"
#include "patcher/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <new>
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
    std::string backup; // a second link to the file it replaces; empty when it is new
    bool renamed = false;
    bool superseded = false; // a later entry of the same path took over; the temporary is gone
};

std::string pathOf(const StagedFile& staged, const std::string& name)
{
    return staged.folder.empty() ? name : joinEntryName(staged.folder, staged.folder.size()) + "/" + name;
}

bool startsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

PatchStatus unsafe(const std::string& name, const std::string& why)
{
    return PatchStatus::fail(PatchFailure::UnsafeEntry, printableEntryName(name) + ": " + why);
}

PatchStatus writeFailed(const std::string& name, int error)
{
    return PatchStatus::fail(PatchFailure::WriteFailed, printableEntryName(name) + ": " + errnoText(error));
}

void addProblem(std::string& problems, const std::string& problem)
{
    problems += (problems.empty() ? "" : "; ") + problem;
}

// Every name is checked before anything is written, and so is the shape of the whole: a path
// cannot be a file for one entry and a folder for another. Only each entry's own folder is kept
// (not every prefix of it): a file is a folder elsewhere when a kept folder is it or lies below it.
PatchStatus checkEntries(const std::vector<ArchiveEntry>& entries, std::vector<CheckedEntry>& checked)
{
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
        for (const std::string& part : parts)
            if (startsWith(part, StagedExtraction::kStagingPrefix))
                return unsafe(entry.name, "a name of the installer's own temporary files");
        const std::size_t folderDepth = entry.isFolder ? parts.size() : parts.size() - 1;
        if (folderDepth > 0)
            folders.insert(joinEntryName(parts, folderDepth));
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (checked[i].isFolder)
            continue;
        const std::string path = joinEntryName(checked[i].parts, checked[i].parts.size());
        const auto below = folders.lower_bound(path + "/");
        if (folders.count(path) || (below != folders.end() && startsWith(*below, path + "/")))
            return unsafe(entries[i].name, "a file and a folder at once");
    }
    return PatchStatus::success();
}

class Staging
{
public:
    Staging(int rootFd, const FileOperations& operations) : m_folders(rootFd), m_operations(operations) {}
    // Only when an exception passes: undo what can be undone, quietly.
    ~Staging()
    {
        PatchStatus ignored;
        try
        {
            rollBack(ignored);
        }
        catch (...)
        {
        }
    }

    // The files are in place: nothing is undone any more.
    bool settled() const { return m_settled; }

    PatchStatus makeFolder(const std::string& entryName, const std::vector<std::string>& parts)
    {
        if (m_folders.open(parts, parts.size(), true) < 0)
            return writeFailed(entryName, errno);
        return PatchStatus::success();
    }

    // The parts must live as long as this object (made folders refer to them).
    PatchStatus stageFile(const std::string& entryName, const std::vector<std::string>& parts,
                          const std::vector<unsigned char>& data)
    {
        StagedFile staged;
        staged.entryName = entryName;
        staged.folder.assign(parts.begin(), parts.end() - 1);
        staged.target = parts.back();
        const int folderFd = m_folders.open(parts, parts.size() - 1, true);
        if (folderFd < 0)
            return writeFailed(entryName, errno);

        bool replacing = false;
        mode_t mode = 0;
        struct stat existing
        {
        };
        if (::fstatat(folderFd, staged.target.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        {
            if (S_ISDIR(existing.st_mode))
                return writeFailed(entryName, EISDIR);
            if (S_ISLNK(existing.st_mode))
                return unsafe(entryName, "the target is a symbolic link");
            if (!S_ISREG(existing.st_mode))
                return unsafe(entryName, "the target is not a regular file");
            // The replacement keeps the permissions of the file it replaces.
            replacing = true;
            mode = existing.st_mode & 07777;
        }
        else if (errno != ENOENT)
            return writeFailed(entryName, errno);

        staged.temporary = stagingName("tmp");
        // A new file gets what the umask allows, as any other program's would.
        UniqueFd file(::openat(folderFd, staged.temporary.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               replacing ? mode : 0666));
        if (!file.valid())
            return writeFailed(entryName, errno);
        m_files.push_back(staged);
        const int writeError = writeAll(file.get(), data);
        const int modeError = !replacing || ::fchmod(file.get(), mode) == 0 ? 0 : errno;
        const int closeError = file.close() == 0 ? 0 : errno;
        if (writeError || modeError || closeError)
            return writeFailed(entryName, writeError ? writeError : modeError ? modeError : closeError);
        return supersedeEarlier(m_files.size() - 1);
    }

    // Every file is in place, or the caller rolls back. Once every rename is done the run is settled;
    // a backup that cannot be removed then is reported, the folder being changed.
    PatchStatus commit()
    {
        // Second links to the files about to be replaced, so a failed rename can put them back.
        for (StagedFile& staged : m_files)
        {
            if (staged.superseded)
                continue;
            const int folderFd = m_folders.open(staged.folder, staged.folder.size(), false);
            if (folderFd < 0)
                return writeFailed(staged.entryName, errno);
            struct stat existing
            {
            };
            if (::fstatat(folderFd, staged.target.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            const std::string backup = stagingName("bak");
            if (::linkat(folderFd, staged.target.c_str(), folderFd, backup.c_str(), 0) != 0)
                return writeFailed(staged.entryName, errno);
            staged.backup = backup;
        }
        for (StagedFile& staged : m_files)
        {
            if (staged.superseded)
                continue;
            const int folderFd = m_folders.open(staged.folder, staged.folder.size(), false);
            if (folderFd < 0)
                return writeFailed(staged.entryName, errno);
            if (m_operations.renameat(folderFd, staged.temporary.c_str(), folderFd, staged.target.c_str()) !=
                0)
                return writeFailed(staged.entryName, errno);
            staged.renamed = true;
        }
        m_settled = true;
        std::string problems;
        for (const StagedFile& staged : m_files)
        {
            if (staged.backup.empty())
                continue;
            const int folderFd = m_folders.open(staged.folder, staged.folder.size(), false);
            if (folderFd < 0 || m_operations.unlinkat(folderFd, staged.backup.c_str(), 0) != 0)
            {
                const int error = errno;
                addProblem(problems, pathOf(staged, staged.backup) + " stays: " + errnoText(error));
            }
        }
        m_files.clear();
        if (problems.empty())
            return PatchStatus::success();
        PatchStatus status =
            PatchStatus::fail(PatchFailure::WriteFailed,
                              "every file was written, but a copy of a replaced one is left: " + problems);
        status.folderChanged = true;
        return status;
    }

    // Puts back what was replaced, removes what was added, then the folders this run made. What
    // cannot be undone is added to the failure's detail, and the failure says the folder changed.
    void rollBack(PatchStatus& failure)
    {
        if (m_settled)
            return;
        std::string problems;
        while (!m_files.empty())
        {
            undo(m_files.back(), problems);
            m_files.pop_back();
        }
        const std::string folders = m_folders.removeCreated();
        if (!folders.empty())
            addProblem(problems, folders);
        m_settled = true;
        if (problems.empty())
            return;
        failure.detail += "; undoing it failed: " + problems;
        failure.folderChanged = true;
    }

private:
    std::string stagingName(const char* kind)
    {
        return StagedExtraction::kStagingPrefix + std::to_string(::getpid()) + "-" +
               std::to_string(m_counter++) + "." + kind;
    }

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

    // A later entry of the same path wins, as it would when written in order: the earlier
    // temporary goes as soon as the later one is written.
    PatchStatus supersedeEarlier(std::size_t latest)
    {
        const StagedFile& staged = m_files[latest];
        const auto found = m_latestByPath.find(pathOf(staged, staged.target));
        if (found == m_latestByPath.end())
        {
            m_latestByPath.emplace(pathOf(staged, staged.target), latest);
            return PatchStatus::success();
        }
        StagedFile& earlier = m_files[found->second];
        const int folderFd = m_folders.open(earlier.folder, earlier.folder.size(), false);
        if (folderFd < 0 || m_operations.unlinkat(folderFd, earlier.temporary.c_str(), 0) != 0)
        {
            const int error = errno;
            return writeFailed(pathOf(earlier, earlier.temporary), error);
        }
        earlier.superseded = true;
        found->second = latest;
        return PatchStatus::success();
    }

    bool unlinked(int folderFd, const std::string& name)
    {
        return m_operations.unlinkat(folderFd, name.c_str(), 0) == 0 || errno == ENOENT;
    }

    void undo(const StagedFile& staged, std::string& problems)
    {
        if (staged.superseded)
            return;
        const int folderFd = m_folders.open(staged.folder, staged.folder.size(), false);
        if (staged.renamed && !staged.backup.empty())
        {
            if (folderFd < 0 ||
                m_operations.renameat(folderFd, staged.backup.c_str(), folderFd, staged.target.c_str()) != 0)
            {
                const int error = errno;
                addProblem(problems, printableEntryName(staged.entryName) + " could not be restored (" +
                                         errnoText(error) + "); its original is kept as " +
                                         pathOf(staged, staged.backup));
            }
            return;
        }
        if (staged.renamed)
        {
            if (folderFd < 0 || !unlinked(folderFd, staged.target))
            {
                const int error = errno;
                addProblem(problems, "the new file " + printableEntryName(staged.entryName) +
                                         " stays: " + errnoText(error));
            }
            return;
        }
        for (const std::string* name : {&staged.temporary, &staged.backup})
        {
            if (name->empty())
                continue;
            if (folderFd < 0 || !unlinked(folderFd, *name))
            {
                const int error = errno;
                addProblem(problems, pathOf(staged, *name) + " stays: " + errnoText(error));
            }
        }
    }

    FolderTree m_folders;
    FileOperations m_operations;
    std::vector<StagedFile> m_files;
    std::map<std::string, std::size_t> m_latestByPath;
    unsigned long m_counter = 0;
    bool m_settled = false;
};

ssize_t systemWrite(int fd, const void* data, size_t size)
{
    return ::write(fd, data, size);
}

int systemRenameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    return ::renameat(fromFolder, from, toFolder, to);
}

int systemUnlinkat(int folder, const char* name, int flags)
{
    return ::unlinkat(folder, name, flags);
}

} // namespace

FileOperations FileOperations::system()
{
    return {systemWrite, systemRenameat, systemUnlinkat};
}

StagedExtraction::StagedExtraction(FileOperations operations) : m_operations(operations) {}

void StagedExtraction::replaceContent(std::string entryName, std::vector<unsigned char> data)
{
    m_replacedName = std::move(entryName);
    m_replacedData = std::move(data);
}

PatchStatus StagedExtraction::extract(PayloadArchive& archive, const std::string& gameFolder,
                                      const PatchProgress& progress)
{
    bool undoing = false;
    try
    {
        return extractAll(archive, gameFolder, progress, undoing);
    }
    catch (const std::bad_alloc&)
    {
        // Memory ran out while undoing: what is left is unknown.
        PatchStatus status = PatchStatus::outOfMemory();
        status.folderChanged = undoing;
        return status;
    }
}

PatchStatus StagedExtraction::extractAll(PayloadArchive& archive, const std::string& gameFolder,
                                         const PatchProgress& progress, bool& undoing)
{
    const std::vector<ArchiveEntry>& entries = archive.entries();
    std::vector<CheckedEntry> checked;
    PatchStatus status = checkEntries(entries, checked);
    if (!status.ok())
        return status;

    const UniqueFd root(::open(gameFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid())
        return writeFailed(gameFolder, errno);
    Staging staging(root.get(), m_operations);
    try
    {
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
                if (status.ok() && !m_replacedName.empty() && entries[i].name == m_replacedName)
                    data = m_replacedData;
                if (status.ok())
                    status = staging.stageFile(entries[i].name, checked[i].parts, data);
            }
        }
        if (status.ok())
            status = staging.commit();
    }
    catch (const std::bad_alloc&)
    {
        status = PatchStatus::outOfMemory();
        // Once settled the new files are in place.
        status.folderChanged = staging.settled();
    }
    undoing = true;
    staging.rollBack(status);
    undoing = false;
    return status;
}

} // namespace patcher
