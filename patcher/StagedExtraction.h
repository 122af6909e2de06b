#pragma once
// Extracts an archive below a game folder all or nothing. Every name is checked first; each file
// is written to a temporary file beside its target and checked (count, CRC, size); only when every
// entry succeeded are the temporaries renamed into place, otherwise they are removed together
// with the folders this run made, and the game folder is left as it was.
#include "patcher/PatchStatus.h"
#include "patcher/PayloadArchive.h"

#include <string>
#include <sys/types.h>

namespace patcher
{

// The system calls that can fail for reasons outside our control; tests replace them to
// simulate a full disk or a failed rename.
struct FileOperations
{
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
    static FileOperations system();
};

class StagedExtraction
{
public:
    explicit StagedExtraction(FileOperations operations = FileOperations::system());

    // Extracts every entry of the archive below the folder; folders are opened below its descriptor
    // only, never following a link. Progress runs 1..count as entries are taken on.
    PatchStatus extract(PayloadArchive& archive, const std::string& gameFolder, const PatchProgress& progress);

private:
    FileOperations m_operations;
};

} // namespace patcher
