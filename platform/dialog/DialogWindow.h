#pragma once
// The installer's window over SDL2: a fixed-size window drawn by SDL's software renderer, with
// pictures, filled boxes and text in a baked font, and its events in a small form of our own.
// One thread owns the window; another thread may only wake it (wake()).
#include "platform/dialog/GlyphFont.h"
#include "platform/dialog/RgbaImage.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform::dialog
{

struct DialogRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct DialogColor
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct DialogEvent
{
    enum class Kind
    {
        None,
        Close, // the window's close button or the terminate signal
        MouseMove,
        MouseDown, // left button
        MouseUp,
        Key,  // Return, Escape, Tab or Space pressed (not a held key's repeats)
        Wake, // wake() was called, or the window needs drawing again
    };
    enum class KeyName
    {
        Other,
        Return,
        Escape,
        Tab,
        Space,
    };
    Kind kind = Kind::None;
    int x = 0;
    int y = 0;
    KeyName key = KeyName::Other;
};

using ImageHandle = int; // -1: none; drawing it does nothing

class DialogWindow
{
public:
    DialogWindow() = default;
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // A shown, centred, fixed-size window with the title. False with the cause in error when SDL
    // has no display or the window cannot be made.
    bool create(const std::string& title, int width, int height, std::string& error);
    bool isOpen() const { return m_window != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The picture as something to draw; an empty picture gives -1.
    ImageHandle addImage(const RgbaImage& image);
    void setIcon(const RgbaImage& image);
    void setFont(const GlyphFont& font);
    const GlyphFont& font() const { return m_font; }

    // One frame: begin, draw, present.
    void clear(DialogColor color);
    void drawImage(ImageHandle image, const DialogRect& to);
    void fillRect(const DialogRect& rect, DialogColor color);
    void frameRect(const DialogRect& rect, DialogColor color);
    // One line of text, its top left at (x, y).
    void drawText(int x, int y, const std::string& utf8, DialogColor color);
    void present();

    // Waits up to timeoutMs for the next event (0: only what is queued). False when none came.
    bool waitEvent(DialogEvent& event, int timeoutMs);
    // Brings the window to the front and gives it the focus.
    void raise();
    // Makes a waitEvent on the window's thread return a Wake event; safe from any thread. Wakes
    // before that event is taken make no further event.
    static void wake();

private:
    void destroy();

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::vector<SDL_Texture*> m_textures;
    SDL_Texture* m_fontTexture = nullptr;
    GlyphFont m_font;
    int m_width = 0;
    int m_height = 0;
    bool m_videoStarted = false;
};

} // namespace platform::dialog
