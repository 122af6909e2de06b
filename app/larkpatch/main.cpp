// larkpatch: the Chinese patch's installer. With options it runs on the command line; without
// them its window opens on the current folder, the game folder the player copied it into.
#include "app/larkpatch/CommandLine.h"
#include "patcher/EmbeddedPayloads.h"
#include "patcher/ui/PatchDialog.h"
#include "platform/os/FileSizeLimit.h"
#include "resources/larkpatchResources.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Beyond a file size limit a write must fail with EFBIG (reported, undone), not kill the program.
    platform::os::keepRunningPastFileSizeLimit();
    const platform::resources::ResourceBundle& resources = larkpatchResources();
    const patcher::PatchPayloads payloads = patcher::embeddedPayloads(resources);
    if (larkpatch::wantsCommandLine(argc, argv))
        return larkpatch::runCommandLine(argc, argv, payloads, stdout, stderr);
    if (argc > 1)
    {
        std::fprintf(stderr, "usage: larkpatch [--install DIR | --uninstall DIR]\n");
        return 2;
    }
    const patcher::PatchInstaller installer(".", payloads);
    patcher::ui::PatchDialog dialog(resources, installer);
    const int result = dialog.run();
    return result < 0 ? 3 : result;
}
