/*
 * Answers the renderer's questions about the window by passing them to the attached GameWindow,
 * and hands the letterbox mapping and the cursor refresh back to it. Each method tests m_window
 * first, so that calls after detach get neutral answers instead of reaching a window that may be
 * gone.
 */
#include "engine/app/window/GameRenderWindow.h"

#include "engine/app/window/GameWindow.h"
#include "engine/render/images/Image.h"

namespace Tovan2
{

int GameRenderWindow::getViewWidth() const
{
    return m_window ? m_window->getWidth() : 0;
}

int GameRenderWindow::getViewHeight() const
{
    return m_window ? m_window->getHeight() : 0;
}

bool GameRenderWindow::isFullScreen() const
{
    return m_window && m_window->isFullscreen();
}

bool GameRenderWindow::isMinimized() const
{
    return !m_window || m_window->isMinimized();
}

uint32_t GameRenderWindow::getPlatformWindowId() const
{
    return m_window ? m_window->platformWindowId() : 0;
}

bool GameRenderWindow::getDrawableSize(int& width, int& height) const
{
    return m_window && m_window->getDrawableSize(width, height);
}

void GameRenderWindow::setViewMapping(float offsetX, float offsetY, float scaleX, float scaleY)
{
    ViewMapping mapping;
    mapping.offsetX = offsetX;
    mapping.offsetY = offsetY;
    mapping.scaleX = scaleX;
    mapping.scaleY = scaleY;
    if (m_window)
        m_window->setViewMapping(mapping);
}

bool GameRenderWindow::getCustomCursor(std::shared_ptr<ImageFrame>& frame, Point_t<int>& hotSpot) const
{
    if (!m_window || !m_window->isCustomCursorShown())
        return false;
    const CustomCursor* cursor = m_window->currentCustomCursor();
    // The pointers need no test here: isCustomCursorShown is true only with a registered cursor
    // whose image has this frame.
    frame = cursor->image->getFrame(cursor->frame);
    hotSpot = cursor->hotSpot;
    // On false the caller must not use frame, which may be null or untouched.
    return frame != nullptr;
}

void GameRenderWindow::updateCursor()
{
    if (m_window)
        m_window->applyCursor();
}

} // namespace Tovan2
