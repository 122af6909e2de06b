// larkpatch: the Chinese patch's installer. With options it runs on the command line; the window
// form comes without them.
#include "app/larkpatch/CommandLine.h"
#include "patcher/EmbeddedPayloads.h"
#include "resources/larkpatchResources.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    // Beyond a file size limit a write must fail with EFBIG (reported, undone), not kill the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const patcher::PatchPayloads payloads = patcher::embeddedPayloads(larkpatchResources());
    if (larkpatch::wantsCommandLine(argc, argv))
        return larkpatch::runCommandLine(argc, argv, payloads, stdout, stderr);
    std::fprintf(stderr, "larkpatch: the window form is not built in yet\n");
    return 2;
}
