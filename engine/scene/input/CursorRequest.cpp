/*
 * Lists and unlists an owner in the scene context, under the id and owner held at that moment.
 */
#include "engine/scene/input/CursorRequest.h"

#include "engine/scene/context/SceneContext.h"

namespace Tovan2
{

CursorRequest::~CursorRequest()
{
    if (m_active)
    {
        release();
        m_active = false;
    }
}

void CursorRequest::acquire()
{
    getSceneContext().addCursorOwner(m_cursorId, m_owner);
}

void CursorRequest::release()
{
    getSceneContext().removeCursorOwner(m_cursorId, m_owner);
}

void CursorRequest::setOwner(const void* owner)
{
    if (!m_active)
    {
        m_owner = owner;
        return;
    }
    // Must precede the assignment, because the listing is found by the old owner.
    release();
    m_owner = owner;
    acquire();
}

} // namespace Tovan2
