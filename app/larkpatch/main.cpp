// larkpatch: the Chinese patch's installer. With options it runs on the command line; the window
// form comes without them.
#include "app/larkpatch/CommandLine.h"
#include "patcher/EmbeddedPayloads.h"
#include "resources/larkpatchResources.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const patcher::PatchPayloads payloads = patcher::embeddedPayloads(larkpatchResources());
    if (larkpatch::wantsCommandLine(argc, argv))
        return larkpatch::runCommandLine(argc, argv, payloads, stdout, stderr);
    std::fprintf(stderr, "larkpatch: the window form is not built in yet\n");
    return 2;
}
