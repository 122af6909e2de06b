/*
 * Deletes counted objects at their last release and keeps the weak-flag block until its last
 * sharer has gone.
 */
#include "engine/core/containers/RefCount.h"

#include <cassert>

namespace Tovan2
{

void releaseWeakFlag(WeakFlag* flag)
{
    if (flag && --flag->refs == 0)
        delete flag;
}

iRefCountImpl::~iRefCountImpl()
{
    if (m_weakFlag)
    {
        // Marked before the share is dropped, since releaseWeakFlag may free the block.
        m_weakFlag->dead = true;
        releaseWeakFlag(m_weakFlag);
    }
}

void iRefCountImpl::release()
{
    assert(m_count > 0 && "release without a matching addRef");
    if (--m_count == 0)
        delete this;
}

WeakFlag* iRefCountImpl::getWeakFlag()
{
    if (!m_weakFlag)
        m_weakFlag = new WeakFlag{1, false};
    return m_weakFlag;
}

} // namespace Tovan2
