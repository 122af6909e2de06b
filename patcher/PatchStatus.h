#pragma once
// What an install or uninstall ends with. A failure names its kind (the dialog picks its message
// box by it) and a detail in plain words: the entry and the system's own reason ("engine/x.xml: No
// space left on device"), so a full disk is not blamed on a running game.
#include <cstddef>
#include <functional>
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
    WriteFailed,       // a folder or file below the game folder could not be written or replaced
};

struct PatchStatus
{
    PatchFailure failure = PatchFailure::None;
    std::string detail;

    bool ok() const { return failure == PatchFailure::None; }
    static PatchStatus success() { return {}; }
    static PatchStatus fail(PatchFailure kind, std::string text) { return {kind, std::move(text)}; }
};

enum class PatchAction
{
    Install,
    Uninstall,
};

// Called once per entry as it is taken on: index runs 1..count; name is the entry's name.
// It may be called from a worker thread; the dialog forwards it to its own thread.
using PatchProgress = std::function<void(std::size_t index, std::size_t count, const std::string& name)>;

} // namespace patcher
