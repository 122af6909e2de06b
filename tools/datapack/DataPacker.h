#pragma once
// Packs a data folder into the game's data archive ("data.dat"): a ZIP whose entries are the
// folder's files under their relative paths, deflated, and, when asked, scrambled and named with
// the scrambled suffix so the game reads them with the archive and scrambled file modes.
#include <string>
#include <vector>

namespace datapack
{

struct PackOptions
{
    bool scrambled = false;
    // Relative paths (with "/") left out, e.g. the archive itself when it lies inside the folder.
    std::vector<std::string> excluded;
};

struct PackResult
{
    bool ok = false;
    int entries = 0;
    std::string error;
};

// Writes the archive to a temporary file beside the output and renames it into place, so a failed
// run never leaves a half-written archive under the real name.
PackResult packFolder(const std::string& folder, const std::string& archivePath, const PackOptions& options);

} // namespace datapack
