#pragma once
// One running copy per game: an exclusive lock on a file in the game's saved-data folder. The lock
// goes with the process, so a crashed copy never blocks the next start; a copy that ends as it
// should takes its file away.
#include <string>

namespace platform::os
{

class InstanceLock
{
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // Releases the lock when held.
    ~InstanceLock();

    enum class Result
    {
        Acquired,
        HeldElsewhere, // another process holds the lock
        Unavailable,   // the file cannot be opened or locked at all (an unwritable folder)
    };

    // Takes the lock on the file (created when absent). A file another copy took away between the
    // open and the lock is not kept: the lock is taken on the file that is there now.
    Result acquire(const std::string& path);
    // A lock file for the name outside the saved-data folder: in $XDG_RUNTIME_DIR, else the system's
    // temporary folder, per user, with the name's unsafe characters replaced.
    static std::string fallbackPath(const std::string& name);
    // Removes the file, then lets the lock go.
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace platform::os
