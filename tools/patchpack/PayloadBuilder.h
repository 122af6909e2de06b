#pragma once
// Builds the installer's two payloads: the install payload holds the patch's files and the marker,
// the uninstall payload the game's original files at the same paths. Each is a ZIP archive packed
// as raw LZMA1 with the 9-byte trailer. The output depends only on the inputs (fixed dates).
#include <cstdint>
#include <string>
#include <vector>

namespace patchpack
{

struct PayloadFile
{
    std::string name; // "/" separators, UTF-8; a trailing "/" makes a folder entry
    std::vector<unsigned char> data;
    // Upper 16 bits: the Unix mode; lower bits: DOS attributes (0x10 marks a folder).
    std::uint32_t externalAttributes = 0100644u << 16;
};

// A ZIP archive of the files in order, deflated, zip64 where sizes or the entry count need it.
bool buildArchive(const std::vector<PayloadFile>& files, std::vector<unsigned char>& archive,
                  std::string& error);

struct ManifestLine
{
    std::string gamePath; // where the file goes, below the game folder
    std::string source;   // the new content, relative to the source root
};

// Reads "<game path> <source>" lines; "#" starts a comment, blank lines are skipped.
bool readManifest(const std::string& path, std::vector<ManifestLine>& lines, std::string& error);

struct PayloadInputs
{
    std::vector<ManifestLine> lines;
    std::string sourceRoot;
    std::string gameFolder; // the originals, for the uninstall payload
    std::string markerPath; // added to the install payload
};

// Both payloads. Refuses a game path that is not a plain relative name, one named twice, the
// marker's path, and a path with no original in the game folder (an uninstall could not remove it).
bool buildPayloads(const PayloadInputs& inputs, std::vector<unsigned char>& installPayload,
                   std::vector<unsigned char>& uninstallPayload, std::string& error);

} // namespace patchpack
