/*
 * Lists a ZIP archive held in memory and reads its entries, with minizip parsing it through
 * callbacks that work on a byte view. Opening comes first: it walks the central directory once and
 * records each entry's description and position under the same index. Reading uses that index to
 * jump straight to an entry, unpacks it and checks its length and CRC. Both share one minizip
 * handle with one current entry, so calls on the same object must not overlap.
 */
#include "patcher/PayloadArchive.h"

#include "patcher/EntryName.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace patcher
{

namespace
{

constexpr unsigned long kDosFolderAttribute = 0x10;
constexpr unsigned kUnixHost = 3;

// The archive's bytes seen as a file: minizip reads through these instead of opening a path.
struct MemoryFile
{
    ByteView bytes;
    // Stays within 0..bytes.size: reads stop at the end, and seeks beyond it are refused.
    std::uint64_t position = 0;
};

// The path is ignored. The opaque pointer is the MemoryFile itself and is returned as the stream,
// which the other callbacks cast back.
voidpf ZCALLBACK openMemory(voidpf opaque, const void*, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    static_cast<MemoryFile*>(opaque)->position = 0;
    return opaque;
}

// A count smaller than asked tells minizip that the data ended: at position 90 of 100 bytes, a
// request for 30 copies 10.
uLong ZCALLBACK readMemory(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* file = static_cast<MemoryFile*>(stream);
    if (file->position >= file->bytes.size)
        return 0;
    const std::uint64_t count = std::min<std::uint64_t>(size, file->bytes.size - file->position);
    std::memcpy(buffer, file->bytes.data + file->position, count);
    file->position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK writeMemory(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK tellMemory(voidpf, voidpf stream)
{
    return static_cast<MemoryFile*>(stream)->position;
}

long ZCALLBACK seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* file = static_cast<MemoryFile*>(stream);
    std::uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = file->bytes.size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // Offsets are unsigned: minizip passes a negative distance from the end as a wrapped value.
    const std::uint64_t target = base + offset;
    // A step back of 22 from the end of 100 bytes arrives as 2^64 - 22, and the sum wraps to 78. A
    // small step before the start wraps to a huge number and fails here. The end itself is a valid
    // position.
    if (target > file->bytes.size)
        return -1;
    file->position = target;
    return 0;
}

// Nothing to release: the bytes belong to the caller.
int ZCALLBACK closeMemory(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK errorMemory(voidpf, voidpf)
{
    return 0;
}

// An archive without entries is only its end record, at offset 0, where minizip's search reports
// "not found"; it is recognised here.
bool isEmptyArchive(ByteView bytes)
{
    constexpr std::size_t kEndRecordSize = 22;
    if (bytes.size < kEndRecordSize || std::memcmp(bytes.data, "PK\x05\x06", 4) != 0)
        return false;
    const unsigned char* record = bytes.data;
    const std::size_t commentLength = record[20] | record[21] << 8;
    for (std::size_t i = 4; i < 20; ++i)
        if (record[i] != 0)
            return false;
    // With a 5-byte comment the archive must be exactly 27 bytes; anything before or after it
    // leaves the case to minizip.
    return kEndRecordSize + commentLength == bytes.size;
}

// Fixed part of a central directory header; name, extra field and comment follow it.
constexpr std::uint64_t kCentralHeaderSize = 46;

// The offset is compared before it is subtracted, so one past the end cannot wrap. The plain end
// record and the zip64 one both count as an end.
bool isEndRecordAt(ByteView bytes, std::uint64_t offset)
{
    return offset <= bytes.size && bytes.size - offset >= 4 &&
           (std::memcmp(bytes.data + offset, "PK\x05\x06", 4) == 0 ||
            std::memcmp(bytes.data + offset, "PK\x06\x06", 4) == 0);
}

// 64 bits wide, so that the sum of two such values in leadingBytes cannot wrap.
std::uint64_t readZipLittle32(const unsigned char* bytes)
{
    return std::uint64_t(bytes[0]) | std::uint64_t(bytes[1]) << 8 | std::uint64_t(bytes[2]) << 16 |
           std::uint64_t(bytes[3]) << 24;
}

// Bytes in front of the archive proper (a stub before it): minizip reads past them, and the offsets
// it reports do not count them. Found as minizip finds them, from the last end record.
std::uint64_t leadingBytes(ByteView bytes)
{
    constexpr std::size_t kEndRecordSize = 22;
    constexpr std::size_t kLongestComment = 0xffff;
    if (bytes.size < kEndRecordSize)
        return 0;
    const std::size_t lowest =
        bytes.size > kEndRecordSize + kLongestComment ? bytes.size - kEndRecordSize - kLongestComment : 0;
    // The test sees the value before the decrement, the body the one after it: the scan runs from
    // size - 22 down to lowest, inclusive.
    for (std::size_t at = bytes.size - kEndRecordSize + 1; at-- > lowest;)
    {
        if (std::memcmp(bytes.data + at, "PK\x05\x06", 4) != 0)
            continue;
        const std::uint64_t centralSize = readZipLittle32(bytes.data + at + 12);
        const std::uint64_t centralOffset = readZipLittle32(bytes.data + at + 16);
        // The directory ends where the end record begins, so any excess is the stub: a record at
        // 1250, with a 200-byte directory declared at 1000, gives 50. Values that do not fit give
        // 0.
        return at >= centralOffset + centralSize ? at - centralOffset - centralSize : 0;
    }
    return 0;
}

PatchStatus unreadable(const std::string& what)
{
    return PatchStatus::fail(PatchFailure::EntryUnreadable, what);
}

} // namespace

struct PayloadArchive::Impl
{
    // minizip keeps a pointer to this member, so it must stay in place while zip is open.
    MemoryFile file;
    unzFile zip = nullptr;
    std::vector<unz64_file_pos> positions;

    ~Impl()
    {
        // Runs before the members are destroyed, so minizip can still use file while closing.
        if (zip)
            unzClose(zip);
    }
};

PayloadArchive::PayloadArchive() = default;
// Defined here because unique_ptr needs the complete Impl to destroy it.
PayloadArchive::~PayloadArchive() = default;

PatchStatus PayloadArchive::open(ByteView bytes)
{
    const PatchStatus status = withoutExceptions([&] { return openEntries(bytes); });
    // A listing that broke off midway is dropped, and read then answers with "no such entry".
    if (!status.ok())
        m_entries.clear();
    return status;
}

PatchStatus PayloadArchive::openEntries(ByteView bytes)
{
    m_impl = std::make_unique<Impl>();
    m_entries.clear();
    m_impl->file.bytes = bytes;
    if (isEmptyArchive(bytes))
        return PatchStatus::success();
    zlib_filefunc64_def functions{openMemory, readMemory,  writeMemory, tellMemory,
                                  seekMemory, closeMemory, errorMemory, &m_impl->file};
    m_impl->zip = unzOpen2_64("payload", &functions);
    unz_global_info64 global{};
    if (!m_impl->zip || unzGetGlobalInfo64(m_impl->zip, &global) != UNZ_OK)
        return PatchStatus::fail(PatchFailure::ArchiveUnreadable,
                                 "the unpacked payload is not a ZIP archive");
    if (global.number_entry == 0)
        return PatchStatus::success();

    // With 65535 or more entries and no zip64 record the count is a placeholder, and the listing
    // ends where the central directory does: at the header after the last entry lies an end record.
    const bool countUnknown = global.number_entry == 0xffff;
    std::uint64_t nextHeader = 0;
    int result = unzGoToFirstFile(m_impl->zip);
    while (result == UNZ_OK)
    {
        unz_file_info64 info{};
        // The first call gets the name's length, the second the name. A break in this loop leaves
        // result at UNZ_OK, which counts as a failure after the loop.
        if (unzGetCurrentFileInfo64(m_impl->zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(m_impl->zip, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        unz64_file_pos position{};
        if (unzGetFilePos64(m_impl->zip, &position) != UNZ_OK)
            break;

        ArchiveEntry entry;
        entry.name = std::move(name);
        entry.isFolder =
            (!entry.name.empty() && entry.name.back() == '/') || (info.external_fa & kDosFolderAttribute);
        // Attributes of 0xA1FF0000 give mode 0xA1FF, octal 120777, a symbolic link. The bits are
        // believed only when the host byte says Unix.
        const unsigned long unixMode = info.external_fa >> 16;
        entry.isSymbolicLink = (info.version >> 8) == kUnixHost && S_ISLNK(unixMode);
        entry.size = info.uncompressed_size;
        entry.crc = static_cast<std::uint32_t>(info.crc);
        m_entries.push_back(std::move(entry));
        m_impl->positions.push_back(position);
        // Taken before moving on, while minizip still stands at this entry. A header at 1000 with
        // an 8-byte name and nothing more puts the next at 1000 + 46 + 8 = 1054.
        nextHeader = unzGetOffset64(m_impl->zip) + kCentralHeaderSize + info.size_filename +
                     info.size_file_extra + info.size_file_comment;
        result = unzGoToNextFile(m_impl->zip);
    }
    if (countUnknown && result != UNZ_OK &&
        (isEndRecordAt(bytes, nextHeader) || isEndRecordAt(bytes, nextHeader + leadingBytes(bytes))))
        result = UNZ_END_OF_LIST_OF_FILE;
    if (result != UNZ_END_OF_LIST_OF_FILE)
        return unreadable("the header of entry " + std::to_string(m_entries.size() + 1) + " cannot be read");
    if (m_entries.size() != global.number_entry && global.number_entry != 0xffff)
        return unreadable("the archive lists " + std::to_string(m_entries.size()) + " entries but declares " +
                          std::to_string(global.number_entry));
    return PatchStatus::success();
}

PatchStatus PayloadArchive::read(std::size_t index, std::vector<unsigned char>& data)
{
    return withoutExceptions([&] { return readEntry(index, data); });
}

PatchStatus PayloadArchive::readEntry(std::size_t index, std::vector<unsigned char>& data)
{
    // A failure after reading has begun can leave bytes in data, so the status must be checked
    // before they are used.
    data.clear();
    // Covers an archive not opened, an empty one and one whose opening failed.
    if (!m_impl || !m_impl->zip || index >= m_entries.size())
        return unreadable("no such entry");
    const ArchiveEntry& entry = m_entries[index];
    if (entry.size > kMaxEntrySize)
        return unreadable(printableEntryName(entry.name) + ": " + std::to_string(entry.size) +
                          " bytes is too large");
    // The order matters: unzOpenCurrentFile opens the entry the jump made current.
    if (unzGoToFilePos64(m_impl->zip, &m_impl->positions[index]) != UNZ_OK ||
        unzOpenCurrentFile(m_impl->zip) != UNZ_OK)
        return unreadable(printableEntryName(entry.name) + ": the entry cannot be opened");

    // The buffer grows with what is really read, one byte beyond the stored size to notice more.
    const std::size_t room = static_cast<std::size_t>(entry.size) + 1;
    std::size_t count = 0;
    int read = 1;
    // Ends on 0 (no more data), a negative error or a full buffer. For a stored size of 100000 the
    // buffer is 65536, then 100001, and a good entry stops with count at 100000.
    while (read > 0 && count < room)
    {
        if (count == data.size())
            data.resize(std::min(room, std::max<std::size_t>(64 * 1024, data.size() * 2)));
        const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(data.size() - count, 1u << 30));
        read = unzReadCurrentFile(m_impl->zip, data.data() + count, chunk);
        if (read > 0)
            count += static_cast<std::size_t>(read);
    }
    // Closed before the checks below can return, so a rejected entry does not stay open.
    const int closed = unzCloseCurrentFile(m_impl->zip);
    data.resize(count);
    if (read < 0)
        return unreadable(printableEntryName(entry.name) + ": the entry's data is corrupt");
    if (count != entry.size)
        return unreadable(printableEntryName(entry.name) + ": " + std::to_string(count) +
                          " bytes read instead of " + std::to_string(entry.size));
    const uLong crc = crc32_z(crc32(0, nullptr, 0), data.data(), data.size());
    if (closed != UNZ_OK || static_cast<std::uint32_t>(crc) != entry.crc)
        return unreadable(printableEntryName(entry.name) + ": the entry's CRC does not match");
    return PatchStatus::success();
}

} // namespace patcher
