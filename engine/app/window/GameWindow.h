#pragma once
// The game window as the application sees it: its teardown, its idle state for the main loop, the
// message pump, full screen and the cursor owner lists that cursor requests fill. The platform
// window derives from it.
#include "engine/core/object/BaseObject.h"
#include "engine/core/system/PlatformWindow.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Tovan2
{

class GameWindow : public BaseObject, public iPlatformWindow
{
public:
    GameWindow() = default;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow() override;

    // Closes the system window, if there is one; the object stays.
    virtual void destroyWindow() = 0;
    // Handles the next queued system message without waiting; false when the queue was empty.
    virtual bool dispatchNextMessage() { return false; }
    // Locked or logged-off user session.
    virtual bool isSessionInactive() const { return false; }
    virtual void setCustomCursorsEnabled(bool enabled) { m_customCursorsEnabled = enabled; }
    // Switches to full screen when asked; the base window stays as it is.
    virtual void applyFullscreen(bool /*fullscreen*/) {}

    // Drops the image cursors; the window has none yet.
    void clearCursorImages() {}

    int getWidth() const { return m_width; }
    bool isActive() const { return m_active; }
    bool isMinimized() const { return m_minimized; }
    bool isCustomCursorsEnabled() const { return m_customCursorsEnabled; }

    // The owners asking for each cursor id. An owner is listed once per acquisition.
    void addCursorOwner(int32_t cursorId, const void* owner);
    // Removes the first listing of the owner for the id; nothing when it is not listed.
    void removeCursorOwner(int32_t cursorId, const void* owner);
    const std::vector<const void*>& getCursorOwners(int32_t cursorId) const;

protected:
    int m_width = 0;
    bool m_active = true;
    bool m_minimized = false;
    bool m_customCursorsEnabled = true;

private:
    std::map<int32_t, std::vector<const void*>> m_cursorOwners;
};

} // namespace Tovan2
