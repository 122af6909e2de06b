#include "platform/window/SdlDesktop.h"

#include "platform/window/WindowEvent.h"

#include <SDL.h>

namespace platform::window
{

namespace
{

bool videoRunning()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace

bool SdlDesktop::isVirtualKeyDown(int virtualKey) const
{
    return m_events.isVirtualKeyDown(virtualKey);
}

bool SdlDesktop::cursorPosition(WindowId window, int& x, int& y) const
{
    if (!videoRunning())
        return false;
    int screenX = 0;
    int screenY = 0;
    SDL_GetGlobalMouseState(&screenX, &screenY);
    if (window == 0)
    {
        x = screenX;
        y = screenY;
        return true;
    }
    SDL_Window* handle = SDL_GetWindowFromID(window);
    if (!handle)
        return false;
    // Over the window, the point of its own latest pointer event: SDL refreshes the global state
    // only on raw device motion, which a warped or synthesised pointer (X test drivers) never sends.
    if (SDL_GetMouseFocus() == handle)
    {
        SDL_GetMouseState(&x, &y);
        return true;
    }
    int windowX = 0;
    int windowY = 0;
    SDL_GetWindowPosition(handle, &windowX, &windowY);
    x = screenX - windowX;
    y = screenY - windowY;
    return true;
}

bool SdlDesktop::clipboardText(std::string& utf8) const
{
    if (!videoRunning() || !SDL_HasClipboardText())
        return false;
    char* text = SDL_GetClipboardText();
    if (!text)
        return false;
    utf8 = text;
    SDL_free(text);
    return true;
}

bool SdlDesktop::setClipboardText(const std::string& utf8)
{
    return videoRunning() && SDL_SetClipboardText(utf8.c_str()) == 0;
}

} // namespace platform::window
