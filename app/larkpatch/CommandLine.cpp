/*
 * Turns an argument list into one PatchInstaller call, and the call's status into printed text and
 * an exit code. main asks wantsCommandLine first and hands over to runCommandLine only on a yes.
 * The arguments are checked before the installer is built, so a usage error ends the run without
 * reaching any folder. Progress and the success line go to out, refusals and failures to err.
 */
#include "app/larkpatch/CommandLine.h"

#include <cstring>
#include <string>

namespace larkpatch
{

namespace
{

const char* failureName(patcher::PatchFailure failure)
{
    switch (failure)
    {
    case patcher::PatchFailure::None:
        return "none";
    case patcher::PatchFailure::NotGameFolder:
        return "not a game folder";
    case patcher::PatchFailure::PayloadMissing:
        return "payload missing";
    case patcher::PatchFailure::PayloadCorrupt:
        return "payload corrupt";
    case patcher::PatchFailure::ArchiveUnreadable:
        return "archive unreadable";
    case patcher::PatchFailure::EntryUnreadable:
        return "entry unreadable";
    case patcher::PatchFailure::UnsafeEntry:
        return "unsafe entry";
    case patcher::PatchFailure::WriteFailed:
        return "write failed";
    }
    // Reached only by a value not listed above. Without a default label, compilers can warn when a
    // new enumerator has no text here.
    return "failure";
}

int usage(std::FILE* err)
{
    std::fprintf(err, "usage: larkpatch [--install DIR | --uninstall DIR]\n"
                      "  without options the installer's window opens in the current folder\n");
    return 2;
}

} // namespace

bool wantsCommandLine(int argc, char** argv)
{
    // Two leading dashes are enough: "--help" is taken here and ends in usage(), while "-x" is
    // left to the caller.
    return argc > 1 && std::strncmp(argv[1], "--", 2) == 0;
}

int runCommandLine(int argc, char** argv, const patcher::PatchPayloads& payloads, std::FILE* out,
                   std::FILE* err)
{
    // Program name, option and folder, exactly: "--install" alone gets the usage text.
    if (argc != 3)
        return usage(err);
    const std::string option = argv[1];
    if (option != "--install" && option != "--uninstall")
        return usage(err);
    const bool install = option == "--install";

    const patcher::PatchInstaller installer(argv[2], payloads);
    // Without the marker there is nothing to take out (a folder that is no game folder is told so below).
    if (!install && installer.isGameFolder() && !installer.isInstalled())
    {
        std::fprintf(err, "larkpatch: uninstall refused: the patch is not installed in %s\n", argv[2]);
        return 1;
    }
    const patcher::PatchProgress progress =
        [out](std::size_t index, std::size_t count, const std::string& name)
    { std::fprintf(out, "%zu/%zu %s\n", index, count, name.c_str()); };
    const patcher::PatchStatus status = install ? installer.install(progress) : installer.uninstall(progress);
    if (!status.ok())
    {
        std::fprintf(err, "larkpatch: %s failed (%s): %s\n", install ? "install" : "uninstall",
                     failureName(status.failure), status.detail.c_str());
        // The exit code is 1 either way, so this extra line alone tells a failure that left the
        // folder altered from one that did not.
        if (status.folderChanged)
            std::fprintf(err, "larkpatch: the game folder was changed and could not be fully put back\n");
        return 1;
    }
    // The window's words: "installed" or "uninstalled", then "succeeded".
    std::fprintf(out, "larkpatch%s成功!\n", install ? "安装" : "卸载");
    return 0;
}

} // namespace larkpatch
