#pragma once
// Fault injection for writeFileAtomic, for tests only: the hook is asked before each
// step and makes that step fail when it returns true.
#include <cstddef>

namespace Tovan2::detail
{

enum class AtomicWriteStep
{
    Create, // creating the temporary file
    Write,  // writing the bytes (a failure here leaves half of them written)
    Sync,   // flushing the temporary file to disk
    Close,  // closing it
    Rename, // renaming it over the file
};

using AtomicWriteFailHook = bool (*)(AtomicWriteStep step);

// Null (the default) disables injection. Not thread-safe; set it before writing.
void setAtomicWriteFailHook(AtomicWriteFailHook hook);

} // namespace Tovan2::detail
