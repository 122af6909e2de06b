#include "engine/render/image/Lockable.h"

namespace Tovan2
{

Lockable::~Lockable() = default;

bool Lockable::lock(int flags)
{
    if (flags == 0)
        return false;
    if (m_lockCount == 0)
    {
        if (!doLock(flags))
            return false;
        m_lockCount = 1;
        m_lockFlags = flags;
        return true;
    }
    // Whoever locked first for reading only may be reading right now; a writer must not slip in.
    if ((flags & LOCK_WRITE) && !(m_lockFlags & LOCK_WRITE))
        return false;
    ++m_lockCount;
    return true;
}

bool Lockable::unlock()
{
    if (m_lockCount <= 0)
        return true;
    if (--m_lockCount == 0)
        return doUnlock();
    return true;
}

bool Lockable::doLock(int)
{
    return true;
}

bool Lockable::doUnlock()
{
    return true;
}

} // namespace Tovan2
