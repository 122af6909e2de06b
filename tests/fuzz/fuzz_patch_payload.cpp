// fuzz-links: patcher
// Feeds arbitrary bytes to the patch installer's readers: as a payload (trailer, LZMA stream), and
// both the unpacked bytes and the input itself as a ZIP archive read from memory, every entry's
// name checked and its data read.
#include "patcher/EntryName.h"
#include "patcher/PatchPayload.h"
#include "patcher/PayloadArchive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

void readArchive(const std::vector<unsigned char>& bytes)
{
    patcher::PayloadArchive archive;
    if (!archive.open(bytes).ok())
        return;
    std::vector<unsigned char> data;
    std::vector<std::string> parts;
    std::string reason;
    for (std::size_t i = 0; i < archive.entries().size() && i < 64; ++i)
    {
        patcher::splitEntryName(archive.entries()[i].name, parts, reason);
        if (!archive.entries()[i].isFolder)
            archive.read(i, data);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<unsigned char> input(data, data + size);
    std::vector<unsigned char> unpacked;
    // A small limit keeps one run's memory far below the fuzzer's cap; the checks are the same.
    if (patcher::PatchPayload::unpack(input, unpacked, 4u * 1024u * 1024u).ok())
        readArchive(unpacked);
    readArchive(input);
    return 0;
}
