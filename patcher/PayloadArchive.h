#pragma once
// The unpacked ZIP archive (zip64 allowed), read through minizip straight from memory: no
// temporary archive is written anywhere.
#include "patcher/ByteView.h"
#include "patcher/PatchStatus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace patcher
{

struct ArchiveEntry
{
    std::string name;            // as stored: UTF-8 with "/" separators
    bool isFolder = false;       // name ends with "/" or the DOS folder attribute is set
    bool isSymbolicLink = false; // a Unix link entry; never extracted
    std::uint64_t size = 0;      // uncompressed size
    std::uint32_t crc = 0;
};

class PayloadArchive
{
public:
    // Largest single entry we read into memory.
    static constexpr std::uint64_t kMaxEntrySize = 256ull * 1024u * 1024u;

    PayloadArchive();
    ~PayloadArchive();
    PayloadArchive(const PayloadArchive&) = delete;
    PayloadArchive& operator=(const PayloadArchive&) = delete;

    // Opens the archive over the bytes, which must outlive this object, and lists its entries.
    // ArchiveUnreadable when it is not a ZIP archive; EntryUnreadable when an entry's header is broken.
    PatchStatus open(ByteView bytes);
    const std::vector<ArchiveEntry>& entries() const { return m_entries; }

    // Reads entry i whole: the count read must equal the stored size, and minizip checks the CRC.
    PatchStatus read(std::size_t index, std::vector<unsigned char>& data);

private:
    PatchStatus openEntries(ByteView bytes);
    PatchStatus readEntry(std::size_t index, std::vector<unsigned char>& data);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::vector<ArchiveEntry> m_entries;
};

} // namespace patcher
