/*
 * Registers an owner for a cursor with the application's window and withdraws it again, doing
 * nothing when there is no application or window.
 */
#include "engine/app/application/CursorRequest.h"

#include "engine/app/application/Application.h"
#include "engine/app/window/GameWindow.h"

namespace Tovan2
{

namespace
{

GameWindow* applicationWindow()
{
    Application* application = getApplication();
    return application ? application->getGameWindow() : nullptr;
}

} // namespace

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
    if (GameWindow* window = applicationWindow())
        window->addCursorOwner(m_cursorId, m_owner);
}

void CursorRequest::release()
{
    if (GameWindow* window = applicationWindow())
        window->removeCursorOwner(m_cursorId, m_owner);
}

void CursorRequest::setOwner(const void* owner)
{
    if (!m_active)
    {
        m_owner = owner;
        return;
    }
    // The old owner is withdrawn before m_owner changes, because release() passes m_owner to the
    // window.
    release();
    m_owner = owner;
    acquire();
}

} // namespace Tovan2
