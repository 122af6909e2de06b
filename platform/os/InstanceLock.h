#pragma once
// One running copy per game: an exclusive lock on a file in the game's saved-data folder. The lock
// goes with the process, so a crashed copy never blocks the next start.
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

    // Takes the lock on the file (created when absent). False when another process holds it; true
    // also when the file cannot be opened at all, so that an unwritable folder never stops a game.
    bool acquire(const std::string& path);
    void release();
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace platform::os
