#pragma once
// What an install or uninstall ends with. A failure names its kind (the dialog picks its message
// box by it) and a detail in plain words: the entry and the system's own reason ("engine/x.xml: No
// space left on device"), so a full disk is not blamed on a running game.
#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <utility>

namespace patcher
{

enum class PatchFailure
{
    None,
    NotGameFolder,     // "engine/commontext.xml" is missing below the folder
    PayloadMissing,    // the program carries no such payload
    PayloadCorrupt,    // trailer, declared size or LZMA stream broken
    ArchiveUnreadable, // the unpacked data is not a ZIP archive
    EntryUnreadable,   // an entry's header or data cannot be read, or its CRC or size is wrong
    UnsafeEntry,       // a name leaving the game folder, a link, or entries that contradict each other
    WriteFailed,       // a folder or file below the game folder could not be written or replaced, or
                       // memory ran out
};

struct PatchStatus
{
    PatchFailure failure = PatchFailure::None;
    std::string detail;
    // A failure that could not be fully undone: the game folder is not (or may not be) as it was,
    // and the detail says what is left (a file not restored names the copy of its original).
    bool folderChanged = false;

    bool ok() const { return failure == PatchFailure::None; }
    static PatchStatus success() { return {}; }
    static PatchStatus fail(PatchFailure kind, std::string text) { return {kind, std::move(text)}; }
    // Short enough to need no allocation while memory is out.
    static PatchStatus outOfMemory() { return {PatchFailure::WriteFailed, "out of memory"}; }
};

// Runs work that returns a status; memory running out inside it becomes a failure status, so no
// exception leaves the library.
template <typename Work> PatchStatus withoutExceptions(Work&& work)
{
    try
    {
        return work();
    }
    catch (const std::bad_alloc&)
    {
        return PatchStatus::outOfMemory();
    }
}

enum class PatchAction
{
    Install,
    Uninstall,
};

// Called once per entry as it is taken on: index runs 1..count; name is the entry's name.
// It may be called from a worker thread; the dialog forwards it to its own thread.
using PatchProgress = std::function<void(std::size_t index, std::size_t count, const std::string& name)>;

} // namespace patcher
