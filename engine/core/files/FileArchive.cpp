#include "engine/core/files/FileArchive.h"

#include "engine/core/files/ArchiveFileIo.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"

#include <atomic>
#include <sys/stat.h>

namespace Tovan2
{

namespace
{

// minizip's name buffer for the current entry (255 bytes and the terminator).
constexpr size_t ENTRY_NAME_BUFFER = 256;
// Deflate packs data by at most about this factor.
constexpr uint64_t MAX_DEFLATE_RATIO = 1032;

std::mutex s_archiveMutex;

// The current entry's record and name (cut to the buffer); false on a damaged directory.
bool readCurrentEntry(unzFile handle, unz_file_info64& info, char (&name)[ENTRY_NAME_BUFFER])
{
    name[0] = 0;
    return unzGetCurrentFileInfo64(handle, &info, name, ENTRY_NAME_BUFFER - 1, nullptr, 0, nullptr, 0) ==
           UNZ_OK;
}

// minizip's case-insensitive comparison folds ASCII letters only.
std::string foldCase(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}
// Changed only under s_archiveMutex; atomic so that it can be read under it as well.
std::atomic<FileArchive*> s_registeredArchive{nullptr};

} // namespace

FileArchive::FileArchive(const std::string& name, uint32_t mode) : m_archiveName(name), m_mode(mode)
{
    if (m_archiveName.empty() && fileExists(DEFAULT_NAME))
    {
        m_archiveName = DEFAULT_NAME;
        m_mode |= FILEMODE_ARCHIVE;
    }
}

FileArchive::~FileArchive()
{
    {
        std::lock_guard<std::mutex> lock(s_archiveMutex);
        if (s_registeredArchive == this)
        {
            s_registeredArchive = nullptr;
            setDefaultFileMode(0);
        }
    }
    close();
}

void FileArchive::addName(const std::string& name)
{
    m_names.push_back(name);
}

void FileArchive::setArchiveName(const std::string& name)
{
    close();
    m_archiveName = name;
    m_index.clear();
    m_indexed = false;
}

std::string FileArchive::getArchiveName() const
{
    return m_archiveName;
}

void FileArchive::open()
{
    if (m_open)
        return;
    std::string path = normalizePath(m_archiveName);
    m_archiveSize = 0;
    struct stat info;
    const bool found = !path.empty() && stat(path.c_str(), &info) == 0;
    if (found && !S_ISREG(info.st_mode))
        logPrintf("The archive '%s' is not a regular file; it is not read.\n", logName(path).c_str());
    if (found && S_ISREG(info.st_mode))
    {
        m_archiveSize = static_cast<uint64_t>(info.st_size);
        zlib_filefunc64_def functions;
        fillArchiveFileFunctions(functions);
        m_handle = unzOpen2_64(path.c_str(), &functions);
    }
    m_open = true;
    // An archive closed after a damaged entry opens again on the next lookup: the index of the
    // same, unchanged file still holds.
    const FileIdentity identity = m_handle ? FileIdentity{info.st_dev, info.st_ino, info.st_size,
                                                          info.st_mtim.tv_sec, info.st_mtim.tv_nsec}
                                           : FileIdentity{};
    if (!m_handle || !m_indexed || !(identity == m_indexedFile))
    {
        m_indexedFile = identity;
        buildIndex();
    }
}

void FileArchive::buildIndex()
{
    m_index.clear();
    m_indexed = m_handle != nullptr;
    if (!m_handle)
        return;
    for (int status = unzGoToFirstFile(m_handle); status == UNZ_OK; status = unzGoToNextFile(m_handle))
    {
        char name[ENTRY_NAME_BUFFER] = {};
        unz_file_info64 info;
        unz64_file_pos position;
        if (!readCurrentEntry(m_handle, info, name) || unzGetFilePos64(m_handle, &position) != UNZ_OK)
            break;
        // A longer name would be cut short and could pass for another entry.
        if (info.size_filename >= sizeof(name))
            continue;
        // Entries are found by the name a lookup asks for, normalised the same way. The first of two
        // entries with the same name wins, as in a directory walk.
        m_index.emplace(foldCase(normalizePath(name)), position);
    }
    unzGoToFirstFile(m_handle);
}

void FileArchive::close()
{
    if (!m_open)
        return;
    closeEntryQuietly();
    if (m_handle)
        unzClose(m_handle);
    m_handle = nullptr;
    m_open = false;
}

bool FileArchive::firstEntry()
{
    open();
    if (!m_handle)
        return false;
    closeEntryQuietly();
    if (unzGoToFirstFile(m_handle) != UNZ_OK)
        return false;
    readEntryInfo();
    return true;
}

bool FileArchive::nextEntry()
{
    if (!m_handle)
        return false;
    closeEntryQuietly();
    if (unzGoToNextFile(m_handle) != UNZ_OK)
        return false;
    readEntryInfo();
    return true;
}

bool FileArchive::locate(const std::string& name)
{
    std::string normalized = normalizePath(name);
    open();
    if (!m_handle)
        return false;
    closeEntryQuietly();
    auto found = m_index.find(foldCase(normalized));
    if (found == m_index.end() || unzGoToFilePos64(m_handle, &found->second) != UNZ_OK)
        return false;
    readEntryInfo();
    return true;
}

bool FileArchive::openEntry(const std::string& name)
{
    return locate(name) && openCurrent();
}

bool FileArchive::openCurrent()
{
    closeEntryQuietly();
    if (!m_handle)
        return false;
    // minizip reads any other method raw, without its CRC check; such an entry is refused, and the
    // archive stays open.
    if (m_entryInfo.compression_method != 0 && m_entryInfo.compression_method != Z_DEFLATED)
        return false;
    if (unzOpenCurrentFile(m_handle) != UNZ_OK)
    {
        close();
        return false;
    }
    m_entryOpen = true;
    return true;
}

void FileArchive::readEntryInfo()
{
    char name[ENTRY_NAME_BUFFER] = {};
    if (!m_handle || !readCurrentEntry(m_handle, m_entryInfo, name))
    {
        m_entryInfo = unz_file_info64{};
        m_entryName.clear();
        return;
    }
    m_entryName = name;
}

bool FileArchive::closeCurrent()
{
    if (!m_entryOpen)
        return true;
    m_entryOpen = false;
    if (!m_handle)
        return false;
    if (unzCloseCurrentFile(m_handle) != UNZ_OK)
    {
        close();
        return false;
    }
    return true;
}

const unz_file_info64& FileArchive::entryInfo() const
{
    return m_entryInfo;
}

int FileArchive::readByte()
{
    unsigned char byte = 0;
    return read(&byte, 1) == 1 ? byte : -1;
}

int32_t FileArchive::read(void* buffer, int32_t length)
{
    if (!m_handle || !m_entryOpen || length < 0 || (!buffer && length > 0))
        return -1;
    int result = unzReadCurrentFile(m_handle, buffer, static_cast<unsigned>(length));
    if (result < 0)
        close();
    return result;
}

int32_t FileArchive::readWhole(MemoryBuffer_t<unsigned char>& buffer)
{
    if (!m_handle || !m_entryOpen || !entrySizeIsPlausible())
        return -1;
    const int32_t size = static_cast<int32_t>(m_entryInfo.uncompressed_size);
    buffer.resize(size);
    int32_t total = 0;
    while (total < size)
    {
        int32_t n = read(buffer.data() + total, size - total);
        if (n < 0)
            return n;
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

bool FileArchive::atEnd() const
{
    return m_handle && m_entryOpen && unzeof(m_handle) == 1;
}

void FileArchive::closeEntryQuietly()
{
    if (m_entryOpen && m_handle)
        unzCloseCurrentFile(m_handle);
    m_entryOpen = false;
}

// The sizes come from the archive's own directory, which may lie: refuse what no real
// entry of this archive could hold before allocating for it.
bool FileArchive::entrySizeIsPlausible() const
{
    const uint64_t size = m_entryInfo.uncompressed_size;
    const uint64_t packed = m_entryInfo.compressed_size;
    if (size > MAX_ENTRY_SIZE || packed > m_archiveSize)
        return false;
    // Encrypted entries cannot be read without a password.
    if (m_entryInfo.flag & 1)
        return false;
    if (m_entryInfo.compression_method == 0)
        return size == packed;
    return size <= packed * MAX_DEFLATE_RATIO + 64;
}

void setRegisteredArchive(FileArchive* archive)
{
    std::lock_guard<std::mutex> lock(s_archiveMutex);
    s_registeredArchive = archive;
    setDefaultFileMode(archive ? archive->getMode() : 0);
}

FileArchive* getRegisteredArchive()
{
    return s_registeredArchive.load();
}

std::mutex& archiveReadMutex()
{
    return s_archiveMutex;
}

} // namespace Tovan2
