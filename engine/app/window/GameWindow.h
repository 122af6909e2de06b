#pragma once
// The game window as the engine sees it, whatever the window system: its geometry and the mapping
// from window pixels to game coordinates, the full-screen, active and minimised flags, and the
// cursor chosen from what the widgets ask for (cursor requests) and the image cursors registered.
// Every notification leaves the window as a message on the application's message bus. The
// platform window (GameWindowSdl) derives from it.
#include "engine/app/window/CustomCursor.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/system/PlatformWindow.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{

class Image;
class Message;
class MessageData;
class MessageSender;

class GameWindow : public BaseObject, public iPlatformWindow
{
public:
    // Cursor ids with a shape of their own; every other id below CUSTOM_CURSOR_BASE is the arrow,
    // and ids from CUSTOM_CURSOR_BASE on are image cursors.
    enum : int32_t
    {
        CURSOR_ARROW = 0,
        CURSOR_HAND = 1,
        CURSOR_HAND2 = 2,
        CURSOR_TEXT = 3,
        CURSOR_WAIT = 4,
        CURSOR_APP_STARTING = 5,
        CURSOR_HELP = 6,
        CURSOR_NOT_ALLOWED = 7,
        CURSOR_NONE = 8,
        CUSTOM_CURSOR_BASE = 1000,
    };
    // Window pixel coordinates mapped beyond this are positions left of or above the window.
    static constexpr float FAR_COORDINATE = 60000.0f;

    // The sender (not owned) receives every notification; null sends nothing.
    explicit GameWindow(MessageSender* sender = nullptr);
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow() override;

    // Closes the system window, if there is one; the object stays.
    virtual void destroyWindow() = 0;
    virtual void show() {}
    // Sets the flag and sends 517 when it changes.
    virtual void setMinimized(bool minimized);
    // Stores the caption text (UTF-8).
    virtual void setTitle(const std::string& title);
    // The game's view is smaller than the screen both ways.
    virtual bool fitsOnScreen() const;
    virtual bool canMaximize() const { return true; }
    // Locked or logged-off user session.
    virtual bool isSessionInactive() const { return false; }
    // Stores an image cursor under the id (replacing one registered before) and sends 524.
    virtual void registerCursor(int32_t id, const std::shared_ptr<Image>& image, Point_t<int> hotSpot,
                                int frameTimeMs);
    virtual void setCustomCursorsEnabled(bool enabled) { m_customCursorsEnabled = enabled; }
    // An image cursor is chosen, registered, has a frame to show and the mouse is in the view.
    virtual bool isCustomCursorShown() const;
    // Moves an animated image cursor on by the time; sends 524 when its frame changed.
    virtual void animateCursor(int ms);
    // The chosen image cursor; null when the chosen id is a system cursor or unregistered.
    virtual CustomCursor* currentCustomCursor() const;
    // Chooses the cursor for the mouse's position and the owners' wishes, and shows it.
    virtual void updateCursor();
    // The client area on the screen; the stored geometry while no system window exists.
    virtual Rectangle_t<int> clientRect() const;
    // Whether files dropped on the window are reported (message 1281).
    virtual void acceptFiles(bool /*accept*/) {}
    // Switches to full screen when asked; the base window stays as it is.
    virtual void applyFullscreen(bool /*fullscreen*/) {}
    // Makes the system window fit for OpenGL drawing, re-creating it when it was not; the base
    // window has nothing to re-create.
    virtual void requireOpenGl() {}
    // True when the system window is known to be refused full screen, so that asking for it
    // would only end in a window like the current one; the base cannot tell.
    virtual bool isFullscreenRefused() const { return false; }
    // Stores the flag only, without touching the system window.
    virtual void setFullscreenFlag(bool fullscreen) { m_fullscreen = fullscreen; }
    // Makes the system window for the current state; false when none could be made (the base
    // makes none).
    virtual bool create() { return false; }
    // Moves the system window to the frame rectangle.
    virtual void moveToFrame() {}
    // The outer rectangle of the window for the current state; the base has no frame.
    virtual Rectangle_t<int> frameRect() const;
    // Handles the next queued system message without waiting; false when the queue was empty.
    virtual bool dispatchNextMessage() { return false; }
    // The window system's keyboard state, pointer and clipboard; null when it has none.
    virtual platform::os::iDesktop* getDesktop() { return nullptr; }

    // Shows the cursor chosen last (the system cursor, or none while an image cursor is shown).
    void applyCursor();
    // Drops the image of every registered cursor; the ids stay, without a cursor.
    void clearCursorImages();
    // The id the owners ask for: the largest with an owner that is a system cursor or, with
    // image cursors enabled, an image cursor; 0 when none.
    int32_t wantedCursorId() const;

    // The owners asking for each cursor id. An owner is listed once per acquisition.
    void addCursorOwner(int32_t cursorId, const void* owner);
    // Removes the first listing of the owner for the id; nothing when it is not listed.
    void removeCursorOwner(int32_t cursorId, const void* owner);
    const std::vector<const void*>& getCursorOwners(int32_t cursorId) const;

    // Window pixels to game coordinates for messages: pixel × scale − offset, then −1 for values
    // below 0 or beyond FAR_COORDINATE, and the view's width (height) for values at or beyond it.
    float toGameX(float pixelX) const;
    float toGameY(float pixelY) const;
    // The integer mouse position in game coordinates (not clamped). A window with no pointer of
    // the desktop's (one a tool steps headless) tells the one it is driven by.
    virtual Point_t<int> getMousePosition() const;

    // iPlatformWindow.
    platform::os::WindowId platformWindowId() const override { return 0; }
    ViewMapping viewMapping() const override;
    // Re-creates the window for the other mode (full screen falling back to windowed when it
    // cannot be made), shows it and sends 514 with the requested value. The current value does
    // nothing.
    void setFullscreen(bool on) override { switchDisplay(on, false); }
    // Where the view lies in the window (the renderer's letterbox when full screen).
    void setViewMapping(const ViewMapping& mapping);
    // The pixels the system window has to draw into; false without a system window.
    virtual bool getDrawableSize(int& /*width*/, int& /*height*/) const { return false; }

    int getX() const { return m_x; }
    int getY() const { return m_y; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getScreenWidth() const { return m_screenWidth; }
    int getScreenHeight() const { return m_screenHeight; }
    const std::string& getTitle() const { return m_title; }
    bool isFullscreen() const { return m_fullscreen; }
    bool isActive() const { return m_active; }
    bool isMinimized() const { return m_minimized; }
    bool isCustomCursorsEnabled() const { return m_customCursorsEnabled; }
    int32_t getCurrentCursorId() const { return m_currentCursorId; }
    MessageSender* getMessageSender() const { return m_messageSender; }

protected:
    // Shows the shape of a system cursor id (CURSOR_NONE hides the cursor). The base shows nothing.
    virtual void showSystemCursor(int32_t /*shape*/) {}
    // Sends the message through the sender, when there is one.
    void send(int32_t id, std::shared_ptr<MessageData> data = nullptr);
    // The player's Escape gives the full-screen window back: setFullscreen(false), its 514 saying so.
    void leaveFullscreenByEscape() { switchDisplay(false, true); }

    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    ViewMapping m_mapping;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    std::string m_title = "<untitled>";
    bool m_fullscreen = false;
    bool m_active = true;
    bool m_minimized = false;
    bool m_customCursorsEnabled = true;
    MessageSender* m_messageSender = nullptr;
    int32_t m_currentCursorId = CURSOR_ARROW;
    // The system cursor shown while no image cursor is.
    int32_t m_classCursor = CURSOR_ARROW;

private:
    // setFullscreen, its 514 telling whether the player's Escape asked for it.
    void switchDisplay(bool on, bool byEscape);
    // Says that full screen was not granted and stays windowed.
    void refuseFullscreen();

    std::map<int32_t, std::shared_ptr<CustomCursor>> m_customCursors;
    std::map<int32_t, std::vector<const void*>> m_cursorOwners;
};

} // namespace Tovan2
