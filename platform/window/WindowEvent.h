#pragma once
// The window system's input and window notifications, one record per event, in the form the
// engine's window translates into its messages, read from SDL's queue by an EventReader.
#include "platform/os/Desktop.h"

#include <cstdint>
#include <string>

#include <bitset>

union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_MouseButtonEvent;
struct SDL_MouseMotionEvent;
struct SDL_MouseWheelEvent;

namespace platform::window
{

using platform::os::WindowId;

enum class EventKind
{
    None, // read, but nothing the engine reacts to
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    MouseEnter,
    MouseLeave,
    KeyDown,
    KeyUp,
    Text,         // typed text, UTF-8 (one event may hold several characters)
    CloseRequest, // the window's close button
    Quit,         // the process is asked to end (a signal)
    Minimized,
    Restored,
    Maximized,
    Resized,
    FocusGained,
    FocusLost,
    DropBegin,
    DropFile, // one path, UTF-8
    DropComplete,
    DisplayChanged,
};

// Mouse buttons as bits (left 1, right 2, middle 4).
namespace button
{
constexpr int Left = 1;
constexpr int Right = 2;
constexpr int Middle = 4;
} // namespace button

struct Event
{
    EventKind kind = EventKind::None;
    WindowId window = 0; // 0 for events of no window
    // Pointer position in window pixels (mouse events); may lie outside while the mouse is captured.
    int x = 0;
    int y = 0;
    int button = 0;      // MouseDown, MouseUp: the button's bit
    int clicks = 0;      // MouseDown: 1 for a single click, 2 for a double click, …
    int heldButtons = 0; // mouse events: the buttons held after the event
    bool shift = false;  // Shift held (input events)
    bool control = false;
    float wheel = 0;     // MouseWheel: notches, positive away from the user
    int virtualKey = 0;  // KeyDown, KeyUp: platform::os::vk number, side-specific for modifiers
    bool repeat = false; // KeyDown: produced by auto-repeat
    std::string text;    // Text, DropFile
};

// Reads the window system's events and keeps the keyboard and button state they leave behind (as
// of the last event read, the way a message-driven program sees it). The game window owns one; its
// desktop answers key queries from it. Main thread only.
class EventReader
{
public:
    // Reads the next event from the window system's queue into out. False when the queue is empty
    // or the video system is not running.
    bool poll(Event& out);
    // Converts one SDL event and updates the tracked state. Exposed for tests.
    void convert(const SDL_Event& sdl, Event& out);

    // Keys by platform::os::vk number (generic Shift, Control and Menu mean either side).
    bool isVirtualKeyDown(int virtualKey) const;
    // Mouse buttons as bits.
    int heldMouseButtons() const { return m_buttons; }
    // Forgets every held key and button (when the window goes).
    void reset();

private:
    bool trackedKey(int virtualKey) const;
    // Shift and Control as held after the event.
    void fillModifiers(Event& out) const;
    void convertKey(const SDL_KeyboardEvent& sdl, Event& out);
    void convertMouseButton(const SDL_MouseButtonEvent& sdl, Event& out);
    void convertMotion(const SDL_MouseMotionEvent& sdl, Event& out) const;
    void convertWheel(const SDL_MouseWheelEvent& sdl, Event& out) const;

    std::bitset<256> m_keysDown;
    int m_buttons = 0;
};

} // namespace platform::window
