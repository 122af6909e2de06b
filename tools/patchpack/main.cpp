// patchpack: writes the installer's install and uninstall payloads from the manifest.
//   patchpack --manifest FILE --source-root DIR --game-folder DIR --install OUT --uninstall OUT
// The marker file the installer looks for is added to the install payload.
#include "patcher/PatchInstaller.h"
#include "tools/patchpack/PayloadBuilder.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace
{

// Replaces whatever the file held. The stream is closed before its state is read, because buffered
// bytes may reach the disk only then and a failure at that point must count too.
bool writeFile(const std::string& path, const std::vector<unsigned char>& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::string> options;
    // Stepping in pairs with i + 1 < argc keeps a last name without a value from reading past the
    // arguments.
    for (int i = 1; i + 1 < argc; i += 2)
        options[argv[i]] = argv[i + 1];
    // Complete pairs plus the program name make argc odd: five pairs give 11. An option left out
    // becomes an empty string through operator[], so it is refused just like an empty value.
    for (const char* required : {"--manifest", "--source-root", "--game-folder", "--install", "--uninstall"})
        if (options[required].empty() || argc % 2 == 0)
        {
            std::fprintf(stderr, "usage: patchpack --manifest FILE --source-root DIR --game-folder DIR "
                                 "--install OUT --uninstall OUT\n");
            return 2;
        }

    patchpack::PayloadInputs inputs;
    std::string error;
    if (!patchpack::readManifest(options["--manifest"], inputs.lines, error))
    {
        std::fprintf(stderr, "patchpack: %s\n", error.c_str());
        return 1;
    }
    inputs.sourceRoot = options["--source-root"];
    inputs.gameFolder = options["--game-folder"];
    inputs.markerPath = patcher::PatchInstaller::kMarkerFile;
    std::vector<unsigned char> install;
    std::vector<unsigned char> uninstall;
    // Both payloads are complete in memory before an output is opened, so a refused manifest
    // leaves earlier output files as they were.
    if (!patchpack::buildPayloads(inputs, install, uninstall, error))
    {
        std::fprintf(stderr, "patchpack: %s\n", error.c_str());
        return 1;
    }
    if (!writeFile(options["--install"], install) || !writeFile(options["--uninstall"], uninstall))
    {
        std::fprintf(stderr, "patchpack: cannot write the payloads\n");
        return 1;
    }
    return 0;
}
