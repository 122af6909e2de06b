#pragma once
// The one way data files are read: from the data folder or the data archive, plain or
// scrambled, as the file mode says (see FileMode.h).
#include "engine/core/containers/MemoryBuffer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tovan2
{

// No plain data file larger than this is read (the buffers hold int32 sizes).
constexpr int64_t MAX_DATA_FILE_SIZE = int64_t(1) << 30;

// Reads the whole file into the buffer and unscrambles it when the mode says so.
// False when the file, the archive or the entry is missing, when a plain file is empty or is
// no regular file, or when the data is damaged (a short read, a CRC mismatch). A missing file
// leaves the buffer as it was; damaged data leaves it empty.
bool readFileToBuffer(const std::string& path, MemoryBuffer_t<unsigned char>& buffer, uint32_t mode);

enum class DataFileResult
{
    Read,
    Missing,        // no such file or entry, no archive, a folder, or no access
    Empty,          // a plain file of no bytes: it is there, with nothing to read
    NotRegularFile, // a FIFO, a device or a socket in the data folder: refused unread, logged
    TooLarge,       // larger than the limit: refused before anything is read
    Damaged,        // a short read or a CRC mismatch
};

// readFileToBuffer for a caller that reads at most maxSize bytes (at most MAX_DATA_FILE_SIZE), with
// the reason of a failure. The buffer is left alone unless the file is read or damaged.
DataFileResult readDataFile(const std::string& path, MemoryBuffer_t<unsigned char>& buffer, uint32_t mode,
                            int64_t maxSize);

// readDataFile for a reader that takes the bytes as they come: from the data folder in pieces of
// DATA_FILE_PIECE bytes, unscrambled, so that the file is never in memory whole (an archive entry
// is handed over in one piece). A damaged read may have handed over pieces before it failed.
constexpr size_t DATA_FILE_PIECE = size_t(1) << 20;
DataFileResult readDataFileInPieces(const std::string& path, uint32_t mode, int64_t maxSize,
                                    const std::function<void(const unsigned char*, size_t)>& take);

// True when readFileToBuffer with the mode would find the file (in the data folder or as an entry
// of the registered archive); reads nothing.
bool dataFileExists(const std::string& path, uint32_t mode);

// Appends the names of the files directly in the folder that readFileToBuffer with the mode would
// read: from the data folder or from the registered archive; in a scrambled mode only the scrambled
// files, named without their suffix. Sub-folders are left out; the order is the system's. False when
// the folder (or the archive) cannot be read.
bool listDataFolder(const std::string& folder, uint32_t mode, std::vector<std::string>& names);

// Scrambles or unscrambles in place (the same operation both ways). Every byte keeps its
// top bit; the masks repeat every 256 bytes. A size of 0 or less does nothing.
void scrambleData(unsigned char* data, int64_t size);

} // namespace Tovan2
