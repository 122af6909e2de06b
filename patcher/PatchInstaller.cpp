/*
 * Installs the patch or takes it out again, choosing by whether the marker file is present. Both
 * directions run through apply, which checks the folder, unpacks the payload, opens it as an
 * archive and extracts it. The install puts a record of the folders it has to make for the marker
 * into the marker itself. The uninstall reads that record after its payload is in, then deletes
 * the marker and those folders. Running out of memory becomes a status or a plain false instead of
 * an exception.
 */
#include "patcher/PatchInstaller.h"

#include "patcher/EntryName.h"
#include "patcher/FolderTree.h"
#include "patcher/PatchPayload.h"
#include "patcher/PayloadArchive.h"
#include "patcher/StagedExtraction.h"
#include "patcher/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace patcher
{

namespace
{

// A record of a few folder names, never more.
constexpr std::size_t kMaxMarkerBytes = 4096;

bool isRegularFileBelow(const std::string& folder, const char* relative)
{
    // Unlike the marker check, stat follows symbolic links, so a link to a regular file passes.
    struct stat info
    {
    };
    return ::stat((folder + "/" + relative).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> markerParts()
{
    std::vector<std::string> parts;
    std::string reason;
    // The marker's name must pass splitEntryName: callers use parts.back() and parts.size() - 1
    // without checking for an empty list.
    splitEntryName(PatchInstaller::kMarkerFile, parts, reason);
    return parts;
}

UniqueFd openFolder(const std::string& path)
{
    // A link as the game folder itself is followed; the refusal of links starts with the parts
    // below it.
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The uninstall payload is in: whatever fails now leaves the folder changed.
PatchStatus markerFailed(const std::string& what, int error)
{
    PatchStatus status = PatchStatus::fail(PatchFailure::WriteFailed, "the game's files were restored, but " +
                                                                          what + ": " + errnoText(error));
    status.folderChanged = true;
    return status;
}

} // namespace

PatchInstaller::PatchInstaller(std::string gameFolder, PatchPayloads payloads)
    : m_gameFolder(std::move(gameFolder)), m_payloads(payloads)
{
    // An empty folder would turn "/" + relative into a path from the file system's root.
    if (m_gameFolder.empty())
        m_gameFolder = ".";
}

bool PatchInstaller::isGameFolder() const
{
    try
    {
        return isRegularFileBelow(m_gameFolder, kGameCheckFile);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool PatchInstaller::isInstalled() const
{
    try
    {
        // Walked like the removal walks it: a link on the way means no marker.
        const UniqueFd root = openFolder(m_gameFolder);
        if (!root.valid())
            return false;
        const std::vector<std::string> parts = markerParts();
        // The tree borrows the root descriptor, so root is declared first and outlives it.
        FolderTree folders(root.get());
        const int folderFd = folders.open(parts, parts.size() - 1, false);
        struct stat info
        {
        };
        return folderFd >= 0 && ::fstatat(folderFd, parts.back().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISREG(info.st_mode);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

std::set<std::string> PatchInstaller::recordedFolders(int rootFd) const
{
    const std::vector<std::string> parts = markerParts();
    FolderTree folders(rootFd);
    const int folderFd = folders.open(parts, parts.size() - 1, false);
    // With no readable marker the set is empty, and removeMarker then leaves the folders alone.
    if (folderFd < 0)
        return {};
    const UniqueFd marker(::openat(folderFd, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!marker.valid())
        return {};
    std::string text(kMaxMarkerBytes, '\0');
    std::size_t count = 0;
    // A read may return less than asked, so it repeats until the end, an error or a full buffer;
    // what was read by then is used.
    while (count < text.size())
    {
        const ssize_t got = ::read(marker.get(), &text[count], text.size() - count);
        if (got <= 0)
            break;
        count += static_cast<std::size_t>(got);
    }
    text.resize(count);
    // Only the marker's own folders count, whatever else the file says.
    std::set<std::string> recorded;
    for (std::size_t depth = 1; depth < parts.size(); ++depth)
    {
        const std::string folder = joinEntryName(parts, depth);
        // The newlines on both sides make whole lines match: a line "a/b" does not count as "b",
        // and a last line without its newline does not count.
        if (("\n" + text).find("\n" + folder + "\n") != std::string::npos)
            recorded.insert(folder);
    }
    return recorded;
}

std::vector<unsigned char> PatchInstaller::markerRecord() const
{
    const UniqueFd root = openFolder(m_gameFolder);
    if (!root.valid())
        return {};
    // Folders recorded by an earlier install exist by now and would no longer look missing, so the
    // old record is carried over.
    std::set<std::string> made = recordedFolders(root.get());
    const std::vector<std::string> parts = markerParts();
    FolderTree folders(root.get());
    for (std::size_t depth = 1; depth < parts.size(); ++depth)
        if (folders.open(parts, depth, false) < 0 && errno == ENOENT)
            made.insert(joinEntryName(parts, depth));
    std::string text;
    for (std::size_t depth = 1; depth < parts.size(); ++depth)
        if (made.count(joinEntryName(parts, depth)))
            text += joinEntryName(parts, depth) + "\n";
    return {text.begin(), text.end()};
}

PatchStatus PatchInstaller::apply(ByteView payload, StagedExtraction& extraction,
                                  const PatchProgress& progress) const
{
    if (!isGameFolder())
        return PatchStatus::fail(PatchFailure::NotGameFolder,
                                 m_gameFolder + ": " + kGameCheckFile + " is missing");
    if (payload.empty())
        return PatchStatus::fail(PatchFailure::PayloadMissing, "the program carries no such payload");
    // The archive is opened on a view of these bytes, so they must stay in place until extract
    // returns.
    std::vector<unsigned char> bytes;
    PatchStatus status = PatchPayload::unpack(payload, bytes);
    if (!status.ok())
        return status;
    PayloadArchive archive;
    status = archive.open(ByteView(bytes));
    if (!status.ok())
        return status;
    return extraction.extract(archive, m_gameFolder, progress);
}

PatchStatus PatchInstaller::install(const PatchProgress& progress) const
{
    try
    {
        // The marker records which of its folders the install makes, so the uninstall takes only those.
        StagedExtraction extraction;
        // The record must be taken before apply runs, while the folders the install will make are
        // still missing.
        extraction.replaceContent(kMarkerFile, markerRecord());
        return apply(m_payloads.install, extraction, progress);
    }
    catch (const std::bad_alloc&)
    {
        return PatchStatus::outOfMemory();
    }
}

PatchStatus PatchInstaller::uninstall(const PatchProgress& progress) const
{
    bool applied = false;
    try
    {
        StagedExtraction extraction;
        PatchStatus status = apply(m_payloads.uninstall, extraction, progress);
        if (!status.ok())
            return status;
        // From here on, running out of memory in removeMarker is reported with folderChanged set.
        applied = true;
        // Only now is the marker gone: a failed uninstall can be tried again.
        return removeMarker();
    }
    catch (const std::bad_alloc&)
    {
        PatchStatus status = PatchStatus::outOfMemory();
        status.folderChanged = applied;
        return status;
    }
}

PatchStatus PatchInstaller::removeMarker() const
{
    const UniqueFd root = openFolder(m_gameFolder);
    if (!root.valid())
        return markerFailed(m_gameFolder, errno);
    // The record lives in the marker, so it must be read before the unlink below.
    const std::set<std::string> made = recordedFolders(root.get());
    const std::vector<std::string> parts = markerParts();
    FolderTree folders(root.get());
    const int folderFd = folders.open(parts, parts.size() - 1, false);
    // No folder means no marker, so there is nothing left to remove.
    if (folderFd < 0)
        return errno == ENOENT ? PatchStatus::success() : markerFailed(kMarkerFile, errno);
    if (::unlinkat(folderFd, parts.back().c_str(), 0) != 0 && errno != ENOENT)
        return markerFailed(kMarkerFile, errno);
    // The folders the install made for the marker go too, when nothing else is in them.
    for (std::size_t depth = parts.size() - 1; depth > 0; --depth)
    {
        const std::string folder = joinEntryName(parts, depth);
        if (!made.count(folder))
            continue;
        // For depth 1 this is the game folder's own descriptor.
        const int parentFd = folders.open(parts, depth - 1, false);
        if (parentFd >= 0 && ::unlinkat(parentFd, parts[depth - 1].c_str(), AT_REMOVEDIR) == 0)
            continue;
        // Systems report a folder that is not empty as either ENOTEMPTY or EEXIST. It stays, and
        // so does the success; one already gone is fine too.
        if (errno != ENOTEMPTY && errno != EEXIST && errno != ENOENT)
            return markerFailed(folder, errno);
    }
    return PatchStatus::success();
}

PatchOutcome PatchInstaller::run(const PatchProgress& progress) const
{
    // isInstalled is also false when the folder cannot be opened, so that case goes to install,
    // where apply makes its own checks.
    if (isInstalled())
        return {PatchAction::Uninstall, uninstall(progress)};
    return {PatchAction::Install, install(progress)};
}

} // namespace patcher
