#pragma once
// One top-level window over SDL2: created windowed or full screen, re-created by its owner when
// the display mode changes, with the operations the game window needs of the system. Every
// operation on a window that does not exist (never created, or destroyed) does nothing.
//
// Linux has no session lock or logoff notifications: no session events are ever produced.
#include "platform/os/Desktop.h"

#include <string>

struct SDL_Window;

namespace platform::window
{

using platform::os::WindowId;

// The shapes the window system draws for the pointer.
enum class SystemCursor
{
    Arrow,
    Hand,
    TextBeam,
    Wait,
    AppStarting, // arrow with a busy sign
    Help,
    NotAllowed,
    Hidden,
};

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Window
{
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts the video system (once per object); false when it cannot start.
    bool startVideo();

    // The primary screen's size; 0 × 0 when the video system cannot start.
    void screenSize(int& width, int& height);

    // A hidden window whose client area lies at the rectangle (full screen: covering the screen
    // at the desktop's mode). Made for OpenGL when asked and the driver can, otherwise without.
    // Not resizable. Any earlier window is destroyed first. False, with no window, on failure,
    // also when full screen cannot be granted (X11 without a window manager).
    bool create(const std::string& title, const Rect& client, bool fullscreen, bool maximizable);
    // Whether later windows are made for OpenGL. Off by default: an OpenGL window loads the GL
    // driver, which a window drawn by software does not need.
    void setOpenGl(bool openGl) { m_openGl = openGl; }
    // True when the current window's display is known to refuse full screen (X11 without a window
    // manager); false when it may grant it or cannot tell (no window).
    bool isFullScreenRefused() const;
    bool isOpenGl() const { return m_openGl; }
    void destroy();
    bool exists() const { return m_window != nullptr; }
    // The window system's id; 0 while no window exists.
    WindowId id() const;
    SDL_Window* handle() const { return m_window; }

    void show();
    void setTitle(const std::string& utf8);
    void minimize();
    void restore();
    // Moves the client area to the rectangle (position and size).
    void moveTo(const Rect& client);
    // The client area on the screen; false without a window.
    bool clientRect(Rect& out) const;
    // The window's size in pixels, what a picture is drawn into; false without a window.
    bool drawableSize(int& width, int& height) const;

    // Mouse capture: the window keeps receiving mouse input while a button is held outside it.
    void captureMouse(bool on);
    // Whether files dropped on the window are reported (process-wide in SDL).
    void acceptFiles(bool on);
    // Shows the system cursor's shape (Hidden hides it).
    void setCursor(SystemCursor cursor);
    // The SDL video driver in use ("x11", "dummy", …); empty before startVideo.
    const std::string& videoDriver() const { return m_driver; }
    const std::string& errorText() const { return m_error; }

private:
    void freeCursors();

    SDL_Window* m_window = nullptr;
    void* m_cursors[8] = {}; // SDL cursors by SystemCursor, made on first use
    int m_shownCursor = -1;
    bool m_videoStarted = false;
    bool m_openGl = false;
    std::string m_driver;
    std::string m_error;
};

} // namespace platform::window
