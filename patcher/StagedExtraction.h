#pragma once
// Extracts an archive below a game folder all or nothing. Every name is checked first; each file
// is written to a temporary file beside its target and checked (count, CRC, size); only when every
// entry succeeded are the temporaries renamed into place, otherwise they are removed together
// with the folders this run made, and the game folder is left as it was. When even that undoing
// fails, the status says so (folderChanged) and names what stays.
//
// Temporary and backup files are named ".larkpatch-…"; entry names with a part of that form are
// refused, so no entry can land on another's temporary file.
#include "patcher/PatchStatus.h"
#include "patcher/PayloadArchive.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace patcher
{

// The system calls that can fail for reasons outside our control; tests replace them to
// simulate a full disk or a failed rename.
struct FileOperations
{
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
    int (*unlinkat)(int folder, const char* name, int flags);
    static FileOperations system();
};

class StagedExtraction
{
public:
    static constexpr const char* kStagingPrefix = ".larkpatch-";

    explicit StagedExtraction(FileOperations operations = FileOperations::system());

    // The entry of this name is written with these bytes instead of its own (which are still read
    // and checked): the installer's marker carries what the install made.
    void replaceContent(std::string entryName, std::vector<unsigned char> data);

    // Extracts every entry of the archive below the folder; folders are opened below its descriptor
    // only, never following a link. Progress runs 1..count as entries are taken on. Running out of
    // memory (even inside the progress callback) ends in a failure status, never an exception.
    PatchStatus extract(PayloadArchive& archive, const std::string& gameFolder,
                        const PatchProgress& progress);

private:
    PatchStatus extractAll(PayloadArchive& archive, const std::string& gameFolder,
                           const PatchProgress& progress, bool& undoing);

    FileOperations m_operations;
    std::string m_replacedName;
    std::vector<unsigned char> m_replacedData;
};

} // namespace patcher
