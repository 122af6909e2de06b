/*
 * Wraps a recursive mutex and counts how deep its holder has entered.
 */
#include "engine/core/threads/Mutex.h"

namespace Tovan2
{

std::unique_ptr<Mutex> MutexStd::create(const std::string& name)
{
    return std::make_unique<MutexStd>(name);
}

bool MutexStd::unlock()
{
    // Counted down while the lock is still held, since m_depth is not atomic.
    --m_depth;
    m_mutex.unlock();
    return true;
}

int MutexStd::lock()
{
    m_mutex.lock();
    ++m_depth;
    return 1;
}

bool MutexStd::tryLock()
{
    if (!m_mutex.try_lock())
        return false;
    ++m_depth;
    return true;
}

} // namespace Tovan2
