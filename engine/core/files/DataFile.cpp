/*
 * Reads, looks up and lists data files in the data folder or the registered archive, and
 * unscrambles what it reads. The mode is first resolved with effectiveFileMode; readers then turn
 * the path into its stored name and go to the archive, under archiveReadMutex, or to the folder.
 * Bytes read in a scrambled mode pass through scrambleData, whose table is built on first use and
 * never changes afterwards.
 */
#include "engine/core/files/DataFile.h"

#include "engine/core/containers/Random.h"
#include "engine/core/files/FileArchive.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace Tovan2
{

namespace
{

// Every writer and reader of scrambled files must use this seed: changing it makes
// every scrambled file and saved game unreadable.
constexpr int64_t SCRAMBLER_SEED = 0x4C61726B;

// Reach it through scramblerTable, which makes sure it is filled.
unsigned char s_scramblerTable[256];
std::once_flag s_scramblerTableBuilt;

// The key schedule of RC4 over 256 key bytes drawn from the seeded generator.
void buildScramblerTable()
{
    unsigned char key[256];
    // The key depends on the bytes Random yields as much as on the seed, so a change to that
    // generator also makes existing scrambled files unreadable.
    Random(SCRAMBLER_SEED).fillBytes(key);
    for (int i = 0; i < 256; ++i)
        s_scramblerTable[i] = static_cast<unsigned char>(i);
    unsigned j = 0;
    for (int i = 0; i < 256; ++i)
    {
        // Swapping keeps the table a permutation of 0 to 255. If key[0] were 5, the first round
        // would give j = 0 + 0 + 5 and swap entries 0 and 5.
        j = (j + s_scramblerTable[i] + key[i]) & 0xFF;
        std::swap(s_scramblerTable[i], s_scramblerTable[j]);
    }
}

const unsigned char* scramblerTable()
{
    // Threads that arrive during the first build wait here, so none sees a half-filled table.
    std::call_once(s_scramblerTableBuilt, buildScramblerTable);
    return s_scramblerTable;
}

DataFileResult readFromArchive(const std::string& name, MemoryBuffer_t<unsigned char>& buffer,
                               int64_t maxSize)
{
    // Held from locating to closing, because these steps work on the archive's current entry and
    // another thread's lookup in between would move it.
    std::lock_guard<std::mutex> lock(archiveReadMutex());
    FileArchive* archive = getRegisteredArchive();
    if (!archive || !archive->locate(name))
        return DataFileResult::Missing;
    const uint64_t expected = archive->entryInfo().uncompressed_size;
    // Checked before the entry is opened, so an oversized one costs no memory. An entry of exactly
    // maxSize bytes passes.
    if (expected > static_cast<uint64_t>(maxSize))
        return DataFileResult::TooLarge;
    if (!archive->openCurrent())
        return DataFileResult::Missing;
    const int32_t got = archive->readWhole(buffer);
    // The entry is closed even after a failed read, and the result counts: the right length alone
    // does not make the data good.
    const bool closed = archive->closeCurrent();
    if (got >= 0 && static_cast<uint64_t>(got) == expected && closed)
        return DataFileResult::Read;
    logPrintf("The entry '%s' of the archive '%s' is damaged.\n", logName(name).c_str(),
              logName(archive->getArchiveName()).c_str());
    buffer.resize(0);
    return DataFileResult::Damaged;
}

// Opens the folder's file for a read of at most maxSize bytes; null with the reason otherwise.
std::FILE* openDataFile(const std::string& name, int64_t maxSize, DataFileResult& result, int64_t& size)
{
    ReadOpenFailure failure = ReadOpenFailure::None;
    std::FILE* file = openFileForReading(name, failure);
    if (!file && failure == ReadOpenFailure::NotRegularFile)
    {
        // A device or a FIFO could be read forever, or wait for a writer that never comes.
        logPrintf("The data file '%s' is not a regular file; it is not read.\n", logName(name).c_str());
        result = DataFileResult::NotRegularFile;
        return nullptr;
    }
    // Stands for the two returns below: a file that cannot be opened for another reason, or whose
    // size cannot be had, is reported as missing.
    result = DataFileResult::Missing;
    if (!file)
        return nullptr;
    struct stat info;
    if (fstat(fileno(file), &info) != 0)
    {
        std::fclose(file);
        return nullptr;
    }
    // The size comes from the open file and not from its name, so the file measured is the one
    // that is read. Exactly maxSize bytes is still allowed.
    result = info.st_size < 1         ? DataFileResult::Empty
             : info.st_size > maxSize ? DataFileResult::TooLarge
                                      : DataFileResult::Read;
    if (result != DataFileResult::Read)
    {
        std::fclose(file);
        return nullptr;
    }
    size = info.st_size;
    return file;
}

DataFileResult readFromFolder(const std::string& name, MemoryBuffer_t<unsigned char>& buffer, int64_t maxSize)
{
    DataFileResult result = DataFileResult::Missing;
    int64_t fileSize = 0;
    std::FILE* file = openDataFile(name, maxSize, result, fileSize);
    if (!file)
        return result;
    // Fits, because the callers cap maxSize at MAX_DATA_FILE_SIZE, which is 2^30.
    const int32_t size = static_cast<int32_t>(fileSize);
    buffer.resize(size);
    const size_t got = std::fread(buffer.data(), 1, static_cast<size_t>(size), file);
    std::fclose(file);
    // Happens when the file shrinks after it was measured or the read fails; the part already read
    // is thrown away.
    if (got != static_cast<size_t>(size))
    {
        buffer.resize(0);
        return DataFileResult::Damaged;
    }
    return DataFileResult::Read;
}

// The listed name as a reader of the mode asks for it: without the scrambled suffix in a scrambled
// mode (files without it are not read then); empty when the entry is not read in that mode.
std::string readableName(const std::string& stored, uint32_t effective)
{
    if (!(effective & FILEMODE_SCRAMBLED))
        return stored;
    const std::string suffix(SCRAMBLED_SUFFIX);
    // A name that is nothing but the suffix is refused too, as it would leave an empty name. With
    // a suffix of 4 characters, a name of 10 gives its first 6.
    if (stored.size() <= suffix.size() ||
        stored.compare(stored.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::string();
    return stored.substr(0, stored.size() - suffix.size());
}

std::string foldAscii(std::string text)
{
    // Changes only A to Z, whatever the locale; the bytes of other characters stay as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool listArchiveFolder(const std::string& folder, uint32_t effective, std::vector<std::string>& names)
{
    std::lock_guard<std::mutex> lock(archiveReadMutex());
    FileArchive* archive = getRegisteredArchive();
    if (!archive || !archive->firstEntry())
        return false;
    // Entries are looked up without regard to ASCII case, so the folder is matched the same way.
    std::string wanted = foldAscii(normalizePath(folder));
    // The folder may be given with a trailing slash: 'images/' is compared as 'images'.
    while (!wanted.empty() && wanted.back() == '/')
        wanted.pop_back();
    do
    {
        // A continue in this loop still runs nextEntry in the condition, so skipped entries don't
        // stall the walk.
        const std::string& raw = archive->entryName();
        // A folder's own entry ends with a separator.
        if (raw.empty() || raw.back() == '/' || raw.back() == '\\')
            continue;
        const std::string entry = normalizePath(raw);
        // The whole directory part must match, which leaves out files in deeper folders. Folding
        // serves the comparison only; names are returned in their stored case.
        if (foldAscii(getDirectoryPart(entry)) != wanted)
            continue;
        const std::string name = readableName(getFileNamePart(entry), effective);
        if (!name.empty())
            names.push_back(name);
    } while (archive->nextEntry());
    // True even if no entry matched, so a folder the archive doesn't have looks like an empty one.
    return true;
}

} // namespace

bool listDataFolder(const std::string& folder, uint32_t mode, std::vector<std::string>& names)
{
    const uint32_t effective = effectiveFileMode(mode);
    if (effective & FILEMODE_ARCHIVE)
        return listArchiveFolder(folder, effective, names);
    std::vector<std::string> entries;
    if (!listDirectory(folder, entries))
        return false;
    // An empty folder gets no slash, since '/name' would point at the root of the file system.
    const std::string prefix = folder.empty() ? std::string() : normalizePath(folder) + "/";
    for (const std::string& entry : entries)
    {
        const std::string name = readableName(entry, effective);
        // fileExists answers only for files: sub-folders stay out.
        if (!name.empty() && fileExists(prefix + entry))
            names.push_back(name);
    }
    return true;
}

bool readFileToBuffer(const std::string& path, MemoryBuffer_t<unsigned char>& buffer, uint32_t mode)
{
    return readDataFile(path, buffer, mode, MAX_DATA_FILE_SIZE) == DataFileResult::Read;
}

DataFileResult readDataFile(const std::string& path, MemoryBuffer_t<unsigned char>& buffer, uint32_t mode,
                            int64_t maxSize)
{
    // Keeps sizes within the int32 range that the buffer and readFromFolder work in.
    maxSize = std::min(maxSize, MAX_DATA_FILE_SIZE);
    const uint32_t effective = effectiveFileMode(mode);
    const std::string onDisk = scrambledFileName(normalizePath(path), effective);
    const DataFileResult result = (effective & FILEMODE_ARCHIVE) ? readFromArchive(onDisk, buffer, maxSize)
                                                                 : readFromFolder(onDisk, buffer, maxSize);
    // After a failure the buffer may still hold the caller's earlier bytes, which must not be
    // altered.
    if (result == DataFileResult::Read && (effective & FILEMODE_SCRAMBLED))
        scrambleData(buffer.data(), buffer.size());
    return result;
}

DataFileResult readDataFileInPieces(const std::string& path, uint32_t mode, int64_t maxSize,
                                    const std::function<void(const unsigned char*, size_t)>& take)
{
    maxSize = std::min(maxSize, MAX_DATA_FILE_SIZE);
    const uint32_t effective = effectiveFileMode(mode);
    const std::string onDisk = scrambledFileName(normalizePath(path), effective);
    if (effective & FILEMODE_ARCHIVE)
    {
        // readDataFile gets the original path and mode, because it works out the stored name
        // itself; passing onDisk would convert the name twice. The archive mutex is free again by
        // the time take runs.
        MemoryBuffer_t<unsigned char> buffer;
        const DataFileResult result = readDataFile(path, buffer, mode, maxSize);
        if (result == DataFileResult::Read)
            take(buffer.data(), static_cast<size_t>(buffer.size()));
        return result;
    }
    DataFileResult result = DataFileResult::Missing;
    int64_t size = 0;
    std::FILE* file = openDataFile(onDisk, maxSize, result, size);
    if (!file)
        return result;
    // Pieces of a multiple of the scrambler's period unscramble on their own.
    static_assert(DATA_FILE_PIECE % 256 == 0, "a piece holds whole scrambler periods");
    // A small file gets a buffer of its own size, which is at least 1 because openDataFile refuses
    // empty files. A file of 2621440 bytes arrives as two pieces of 1048576 and one of 524288.
    std::vector<unsigned char> piece(static_cast<size_t>(std::min<int64_t>(size, int64_t(DATA_FILE_PIECE))));
    int64_t left = size;
    while (left > 0)
    {
        const size_t want = static_cast<size_t>(std::min<int64_t>(left, int64_t(piece.size())));
        if (std::fread(piece.data(), 1, want, file) != want)
        {
            std::fclose(file);
            return DataFileResult::Damaged;
        }
        if (effective & FILEMODE_SCRAMBLED)
            scrambleData(piece.data(), static_cast<int64_t>(want));
        take(piece.data(), want);
        left -= static_cast<int64_t>(want);
    }
    std::fclose(file);
    return DataFileResult::Read;
}

bool dataFileExists(const std::string& path, uint32_t mode)
{
    const uint32_t effective = effectiveFileMode(mode);
    const std::string onDisk = scrambledFileName(normalizePath(path), effective);
    if (!(effective & FILEMODE_ARCHIVE))
        return fileExists(onDisk);
    // Needed although nothing is read: locate works on the shared archive and could disturb
    // another thread's read.
    std::lock_guard<std::mutex> lock(archiveReadMutex());
    FileArchive* archive = getRegisteredArchive();
    return archive && archive->locate(onDisk);
}

void scrambleData(unsigned char* data, int64_t size)
{
    if (!data || size <= 0)
        return;
    // Masks are counted from the pointer given, so a part of a file must start at a multiple of
    // 256 bytes to unscramble correctly.
    const unsigned char* table = scramblerTable();
    // A table entry of 0x93 gives the mask 0x13: 0xC1 becomes 0xD2, and the same step turns 0xD2
    // back into 0xC1.
    for (int64_t i = 0; i < size; ++i)
        data[i] ^= table[i & 0xFF] & 0x7F;
}

} // namespace Tovan2
