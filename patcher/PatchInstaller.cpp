#include "patcher/PatchInstaller.h"

#include "patcher/EntryName.h"
#include "patcher/FolderTree.h"
#include "patcher/PatchPayload.h"
#include "patcher/PayloadArchive.h"
#include "patcher/StagedExtraction.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace patcher
{

namespace
{

bool isRegularFileBelow(const std::string& folder, const char* relative)
{
    struct stat info{};
    return ::stat((folder + "/" + relative).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

PatchInstaller::PatchInstaller(std::string gameFolder, PatchPayloads payloads)
    : m_gameFolder(std::move(gameFolder)), m_payloads(payloads)
{
    if (m_gameFolder.empty())
        m_gameFolder = ".";
}

bool PatchInstaller::isGameFolder() const
{
    return isRegularFileBelow(m_gameFolder, kGameCheckFile);
}

bool PatchInstaller::isInstalled() const
{
    return isRegularFileBelow(m_gameFolder, kMarkerFile);
}

PatchStatus PatchInstaller::apply(ByteView payload, const PatchProgress& progress) const
{
    if (!isGameFolder())
        return PatchStatus::fail(PatchFailure::NotGameFolder, m_gameFolder + ": " + kGameCheckFile + " is missing");
    if (payload.empty())
        return PatchStatus::fail(PatchFailure::PayloadMissing, "the program carries no such payload");
    std::vector<unsigned char> bytes;
    PatchStatus status = PatchPayload::unpack(payload, bytes);
    if (!status.ok())
        return status;
    PayloadArchive archive;
    status = archive.open(ByteView(bytes));
    if (!status.ok())
        return status;
    return StagedExtraction().extract(archive, m_gameFolder, progress);
}

PatchStatus PatchInstaller::install(const PatchProgress& progress) const
{
    return apply(m_payloads.install, progress);
}

PatchStatus PatchInstaller::uninstall(const PatchProgress& progress) const
{
    PatchStatus status = apply(m_payloads.uninstall, progress);
    if (!status.ok())
        return status;
    // Only now is the marker gone: a failed uninstall can be tried again.
    return removeMarker();
}

PatchStatus PatchInstaller::removeMarker() const
{
    const int rootFd = ::open(m_gameFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0)
        return PatchStatus::fail(PatchFailure::WriteFailed, m_gameFolder + ": " + errnoText(errno));
    std::vector<std::string> parts;
    std::string reason;
    splitEntryName(kMarkerFile, parts, reason);
    PatchStatus status;
    {
        FolderTree folders(rootFd);
        const int folderFd = folders.open(parts, parts.size() - 1, false);
        if (folderFd >= 0 && ::unlinkat(folderFd, parts.back().c_str(), 0) != 0 && errno != ENOENT)
            status = PatchStatus::fail(PatchFailure::WriteFailed, std::string(kMarkerFile) + ": " + errnoText(errno));
    }
    // The marker's folders came with the patch; they go when nothing else is in them.
    for (std::size_t depth = parts.size() - 1; status.ok() && depth > 0; --depth)
    {
        FolderTree folders(rootFd);
        const int parentFd = folders.open(parts, depth - 1, false);
        if (parentFd < 0 || ::unlinkat(parentFd, parts[depth - 1].c_str(), AT_REMOVEDIR) != 0)
            break;
    }
    ::close(rootFd);
    return status;
}

PatchOutcome PatchInstaller::run(const PatchProgress& progress) const
{
    if (isInstalled())
        return {PatchAction::Uninstall, uninstall(progress)};
    return {PatchAction::Install, install(progress)};
}

} // namespace patcher
