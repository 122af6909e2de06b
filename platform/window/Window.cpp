#include "platform/window/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(LARKSPUR_HAS_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform::window
{

namespace
{

// Full screen on X11 is granted by the window manager. Without one (a bare X server) the window
// keeps its size while SDL reports the screen's, and the picture made for the screen is cropped.
bool fullScreenGrantable(SDL_Window* window)
{
#if defined(LARKSPUR_HAS_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    // A running manager names its check window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data);
    if (data)
        XFree(data);
    return status == Success && type == XA_WINDOW && count == 1;
#else
    (void)window;
    return true;
#endif
}

} // namespace

Window::Window() = default;

Window::~Window()
{
    destroy();
    freeCursors();
    if (m_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::startVideo()
{
    if (m_videoStarted)
        return true;
    // Closing the window is the game's decision (it may ask first), never SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Software-drawn frames reach the screen through the window surface; left to itself SDL backs
    // that surface with an OpenGL renderer on X11, loading the GL driver for a plain copy.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        m_error = SDL_GetError();
        return false;
    }
    m_videoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    m_driver = driver ? driver : "";
    return true;
}

void Window::screenSize(int& width, int& height)
{
    width = 0;
    height = 0;
    SDL_DisplayMode mode;
    if (startVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0)
    {
        width = mode.w;
        height = mode.h;
    }
}

bool Window::create(const std::string& title, const Rect& client, bool fullscreen, bool maximizable)
{
    destroy();
    if (!startVideo())
        return false;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    (void)maximizable; // a window that cannot be resized cannot be maximised under SDL either
    const int width = client.width > 0 ? client.width : 1;
    const int height = client.height > 0 ? client.height : 1;
    if (m_openGl)
        m_window =
            SDL_CreateWindow(title.c_str(), client.x, client.y, width, height, flags | SDL_WINDOW_OPENGL);
    if (!m_window)
        m_window = SDL_CreateWindow(title.c_str(), client.x, client.y, width, height, flags);
    if (!m_window)
    {
        m_error = SDL_GetError();
        return false;
    }
    if (fullscreen && !fullScreenGrantable(m_window))
    {
        destroy();
        m_error = "full screen is not granted: no window manager runs on this display";
        return false;
    }
    // Typed text arrives as text events, in every script the input method offers.
    SDL_StartTextInput();
    m_shownCursor = -1;
    return true;
}

bool Window::isFullScreenRefused() const
{
    return m_window && !fullScreenGrantable(m_window);
}

void Window::destroy()
{
    if (!m_window)
        return;
    SDL_CaptureMouse(SDL_FALSE);
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
}

WindowId Window::id() const
{
    return m_window ? SDL_GetWindowID(m_window) : 0;
}

void Window::show()
{
    if (m_window)
    {
        SDL_ShowWindow(m_window);
        SDL_RaiseWindow(m_window);
    }
}

void Window::setTitle(const std::string& utf8)
{
    if (m_window)
        SDL_SetWindowTitle(m_window, utf8.c_str());
}

void Window::minimize()
{
    if (m_window)
        SDL_MinimizeWindow(m_window);
}

void Window::restore()
{
    if (m_window)
        SDL_RestoreWindow(m_window);
}

void Window::moveTo(const Rect& client)
{
    if (!m_window)
        return;
    SDL_SetWindowPosition(m_window, client.x, client.y);
    if (client.width > 0 && client.height > 0)
        SDL_SetWindowSize(m_window, client.width, client.height);
}

bool Window::clientRect(Rect& out) const
{
    if (!m_window)
        return false;
    SDL_GetWindowPosition(m_window, &out.x, &out.y);
    SDL_GetWindowSize(m_window, &out.width, &out.height);
    return true;
}

bool Window::drawableSize(int& width, int& height) const
{
    if (!m_window)
        return false;
    SDL_GetWindowSizeInPixels(m_window, &width, &height);
    return true;
}

void Window::captureMouse(bool on)
{
    // Capture needs the focus; without it the window simply gets no input from outside.
    if (m_window)
        SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void Window::acceptFiles(bool on)
{
    if (!m_videoStarted)
        return;
    const int state = on ? SDL_ENABLE : SDL_DISABLE;
    SDL_EventState(SDL_DROPFILE, state);
    SDL_EventState(SDL_DROPBEGIN, state);
    SDL_EventState(SDL_DROPCOMPLETE, state);
}

void Window::setCursor(SystemCursor cursor)
{
    if (!m_videoStarted)
        return;
    const int index = int(cursor);
    if (index == m_shownCursor)
        return;
    m_shownCursor = index;
    if (cursor == SystemCursor::Hidden)
    {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_SystemCursor shape = SDL_SYSTEM_CURSOR_ARROW;
    switch (cursor)
    {
    case SystemCursor::Hand:
        shape = SDL_SYSTEM_CURSOR_HAND;
        break;
    case SystemCursor::TextBeam:
        shape = SDL_SYSTEM_CURSOR_IBEAM;
        break;
    case SystemCursor::Wait:
        shape = SDL_SYSTEM_CURSOR_WAIT;
        break;
    case SystemCursor::AppStarting:
        shape = SDL_SYSTEM_CURSOR_WAITARROW;
        break;
    case SystemCursor::NotAllowed:
        shape = SDL_SYSTEM_CURSOR_NO;
        break;
    default: // SDL has no help shape: the arrow stands in
        break;
    }
    if (!m_cursors[index])
        m_cursors[index] = SDL_CreateSystemCursor(shape);
    // Drivers without system cursors (dummy) keep their default one.
    if (m_cursors[index])
        SDL_SetCursor(static_cast<SDL_Cursor*>(m_cursors[index]));
    SDL_ShowCursor(SDL_ENABLE);
}

void Window::freeCursors()
{
    for (void*& cursor : m_cursors)
    {
        if (cursor)
        {
            if (SDL_GetCursor() == cursor)
                SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
            cursor = nullptr;
        }
    }
}

} // namespace platform::window
