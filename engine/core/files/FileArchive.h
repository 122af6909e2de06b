#pragma once
// The read-only ZIP data archive ("data.dat") over minizip. It has one entry cursor and
// no lock of its own: locate, open, read and close of one entry must not interleave
// with another read. readFileToBuffer serialises its reads with archiveReadMutex().
#include "engine/core/containers/MemoryBuffer.h"

#include <cstdint>
#include <minizip/unzip.h>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace Tovan2
{

class FileArchive
{
public:
    // The archive's default file in the data folder; used when no name is given.
    static constexpr const char* DEFAULT_NAME = "data.dat";
    // No entry larger than this is read (the buffers hold int32 sizes).
    static constexpr uint64_t MAX_ENTRY_SIZE = 1u << 30;

    // With an empty name and a "data.dat" in the data folder, the archive takes that
    // file and adds FILEMODE_ARCHIVE to the mode. Nothing is opened here.
    FileArchive(const std::string& name, uint32_t mode);
    FileArchive(const FileArchive&) = delete;
    FileArchive& operator=(const FileArchive&) = delete;
    // Closes the archive and unregisters it when it is the registered one.
    virtual ~FileArchive();

    virtual void addName(const std::string& name);
    // Closes the archive, then takes the new name.
    virtual void setArchiveName(const std::string& name);
    virtual std::string getArchiveName() const;

    // Opens the archive once; a failure leaves it marked open with no handle, so every
    // later lookup fails quietly until it is closed or renamed.
    virtual void open();
    virtual void close();

    // Move the cursor (opening the archive if needed) and read the entry's information.
    virtual bool firstEntry();
    virtual bool nextEntry();
    // Entry names compare without regard to case; the name is normalised first.
    virtual bool locate(const std::string& name);

    // locate, then openCurrent.
    virtual bool openEntry(const std::string& name);
    // Opens the current entry for reading; when minizip refuses, the archive is closed. Entries
    // neither stored nor deflated are refused (and the archive stays open).
    virtual bool openCurrent();
    virtual void readEntryInfo();
    // False when minizip reports an error on closing (a CRC mismatch after the whole
    // entry was read); the archive is then closed.
    virtual bool closeCurrent();

    virtual const unz_file_info64& entryInfo() const;
    const std::string& entryName() const { return m_entryName; }

    // The next byte of the open entry, or -1 at its end or on an error.
    virtual int readByte();
    // Bytes read; negative on an error, which closes the archive.
    virtual int32_t read(void* buffer, int32_t length);
    // Resizes the buffer to the entry's size and reads the entry into it; the bytes
    // read, or negative on an error or an implausible size (the buffer then untouched).
    virtual int32_t readWhole(MemoryBuffer_t<unsigned char>& buffer);
    virtual bool atEnd() const;

    virtual bool isOpen() const { return m_open; }
    virtual bool isEntryOpen() const { return m_entryOpen; }

    uint32_t getMode() const { return m_mode; }
    const std::vector<std::string>& getNames() const { return m_names; }

private:
    void closeEntryQuietly();
    bool entrySizeIsPlausible() const;
    void buildIndex();

    std::vector<std::string> m_names;
    unzFile m_handle = nullptr;
    std::string m_archiveName;
    uint32_t m_mode = 0;
    uint64_t m_archiveSize = 0;
    bool m_open = false;
    bool m_entryOpen = false;
    unz_file_info64 m_entryInfo{};
    std::string m_entryName;
    struct FileIdentity
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        time_t seconds = 0;
        long nanoseconds = 0;
        bool operator==(const FileIdentity& other) const
        {
            return device == other.device && inode == other.inode && size == other.size &&
                   seconds == other.seconds && nanoseconds == other.nanoseconds;
        }
    };

    // Entry positions by normalised, ASCII-lower-cased name, built when the archive opens, so
    // that a lookup does not walk the whole directory. Kept over a close for the same file.
    std::unordered_map<std::string, unz64_file_pos> m_index;
    bool m_indexed = false;
    FileIdentity m_indexedFile;
};

// The application's registered archive, which readers with FILEMODE_ARCHIVE use. Not
// owned. Registering an archive makes its mode the process-wide default file mode;
// registering none (or destroying the registered one) sets the default back to 0.
void setRegisteredArchive(FileArchive* archive);
FileArchive* getRegisteredArchive();

// Held for a whole read of the registered archive; take it to use that archive directly
// while other threads may read files.
std::mutex& archiveReadMutex();

} // namespace Tovan2
