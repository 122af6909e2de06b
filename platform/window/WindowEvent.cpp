/*
 * Turns SDL events into the engine's own Event values and remembers which keys and mouse buttons
 * are down. poll takes one event from SDL's queue, convert picks the conversion by type, and the
 * key and button conversions update the tracked state as they go. Modifier flags and
 * isVirtualKeyDown answer from that state, so they reflect the events read so far and not the
 * keyboard at this instant. Callers therefore have to keep polling for the answers to stay
 * current.
 */
#include "platform/window/WindowEvent.h"

#include "platform/os/VirtualKeys.h"

#include <SDL.h>

namespace platform::window
{

namespace
{

namespace vk = platform::os::vk;

// Other buttons, such as the side ones, give 0. Their events still go out as presses and releases,
// but leave the tracked mask unchanged.
int buttonBit(uint8_t sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return button::Left;
    case SDL_BUTTON_RIGHT:
        return button::Right;
    case SDL_BUTTON_MIDDLE:
        return button::Middle;
    default:
        return 0;
    }
}

// Window events without a case here keep the kind that convert's fresh Event has, with only the
// window filled in.
void convertWindowEvent(const SDL_WindowEvent& sdl, Event& out)
{
    out.window = sdl.windowID;
    switch (sdl.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        out.kind = EventKind::CloseRequest;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        out.kind = EventKind::Minimized;
        break;
    case SDL_WINDOWEVENT_RESTORED:
        out.kind = EventKind::Restored;
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        out.kind = EventKind::Maximized;
        break;
    // SDL sends this for every change of size, also one made by the program, while
    // SDL_WINDOWEVENT_RESIZED follows only outside changes; handling both would report some twice.
    // x and y carry the new width and height.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        out.kind = EventKind::Resized;
        out.x = sdl.data1;
        out.y = sdl.data2;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.kind = EventKind::FocusGained;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.kind = EventKind::FocusLost;
        break;
    case SDL_WINDOWEVENT_ENTER:
        out.kind = EventKind::MouseEnter;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        out.kind = EventKind::MouseLeave;
        break;
    default:
        break;
    }
}

} // namespace

void EventReader::fillModifiers(Event& out) const
{
    out.shift = isVirtualKeyDown(vk::Shift);
    out.control = isVirtualKeyDown(vk::Control);
}

// Codes outside 1 to 255 read as not down. convertKey applies the same range before it writes, so
// the two must change together.
bool EventReader::trackedKey(int virtualKey) const
{
    return virtualKey > 0 && virtualKey < 256 && m_keysDown[size_t(virtualKey)];
}

// The key is recorded before fillModifiers runs, so the flags already take this event into
// account.
void EventReader::convertKey(const SDL_KeyboardEvent& sdl, Event& out)
{
    const bool down = sdl.type == SDL_KEYDOWN;
    out.kind = down ? EventKind::KeyDown : EventKind::KeyUp;
    out.window = sdl.windowID;
    const bool numLock = (sdl.keysym.mod & KMOD_NUM) != 0;
    out.virtualKey = platform::os::virtualKeyFromSdl(sdl.keysym.sym, int(sdl.keysym.scancode), numLock);
    // Set only for the further presses SDL makes while a key is held, never for a release.
    out.repeat = down && sdl.repeat != 0;
    if (out.virtualKey > 0 && out.virtualKey < 256)
        m_keysDown[size_t(out.virtualKey)] = down;
    fillModifiers(out);
}

void EventReader::convertMouseButton(const SDL_MouseButtonEvent& sdl, Event& out)
{
    const bool down = sdl.type == SDL_MOUSEBUTTONDOWN;
    out.kind = down ? EventKind::MouseDown : EventKind::MouseUp;
    out.window = sdl.windowID;
    out.x = sdl.x;
    out.y = sdl.y;
    out.button = buttonBit(sdl.button);
    out.clicks = down ? sdl.clicks : 0;
    // The mask is updated before it is copied, so heldButtons includes a button just pressed and
    // leaves out one just released. With Left held, pressing Right reports both; releasing Left
    // then reports Right alone.
    if (down)
        m_buttons |= out.button;
    else
        m_buttons &= ~out.button;
    out.heldButtons = m_buttons;
    fillModifiers(out);
}

void EventReader::convertMotion(const SDL_MouseMotionEvent& sdl, Event& out) const
{
    out.kind = EventKind::MouseMove;
    out.window = sdl.windowID;
    out.x = sdl.x;
    out.y = sdl.y;
    // SDL's state mask has its own bit layout, so each bit is translated to the engine's flag
    // instead of being copied.
    int held = 0;
    if (sdl.state & SDL_BUTTON_LMASK)
        held |= button::Left;
    if (sdl.state & SDL_BUTTON_RMASK)
        held |= button::Right;
    if (sdl.state & SDL_BUTTON_MMASK)
        held |= button::Middle;
    // Events made by hand carry no state; the tracked buttons stand in.
    out.heldButtons = held | m_buttons;
    fillModifiers(out);
}

// Reports vertical scrolling only.
void EventReader::convertWheel(const SDL_MouseWheelEvent& sdl, Event& out) const
{
    out.kind = EventKind::MouseWheel;
    out.window = sdl.windowID;
    // Smooth devices send fractions that the whole-number field may show as 0, so the precise
    // value wins when there is one: preciseY 0.5 with y 0 gives 0.5, while preciseY 0 with y 1
    // gives 1.
    float notches = sdl.preciseY != 0.0f ? sdl.preciseY : float(sdl.y);
    // Under reversed ("natural") scrolling SDL delivers the opposite sign; negating it gives both
    // settings the same meaning.
    if (sdl.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    out.wheel = notches;
    out.heldButtons = m_buttons;
    fillModifiers(out);
}

void EventReader::convert(const SDL_Event& sdl, Event& out)
{
    // Starts from a fresh Event so that nothing of the previous one remains. Types without a case,
    // and mouse events that come from touch, leave it that way.
    out = Event();
    switch (sdl.type)
    {
    case SDL_QUIT:
        out.kind = EventKind::Quit;
        break;
    case SDL_WINDOWEVENT:
        convertWindowEvent(sdl.window, out);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        convertKey(sdl.key, out);
        break;
    case SDL_TEXTINPUT:
        out.kind = EventKind::Text;
        out.window = sdl.text.windowID;
        out.text = sdl.text.text;
        break;
    case SDL_MOUSEMOTION:
        // Touch input arrives as mouse input too; the engine takes the mouse's.
        if (sdl.motion.which != SDL_TOUCH_MOUSEID)
            convertMotion(sdl.motion, out);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (sdl.button.which != SDL_TOUCH_MOUSEID)
            convertMouseButton(sdl.button, out);
        break;
    case SDL_MOUSEWHEEL:
        if (sdl.wheel.which != SDL_TOUCH_MOUSEID)
            convertWheel(sdl.wheel, out);
        break;
    case SDL_DROPBEGIN:
        out.kind = EventKind::DropBegin;
        out.window = sdl.drop.windowID;
        break;
    case SDL_DROPFILE:
        out.kind = EventKind::DropFile;
        out.window = sdl.drop.windowID;
        if (sdl.drop.file)
            out.text = sdl.drop.file;
        break;
    case SDL_DROPCOMPLETE:
        out.kind = EventKind::DropComplete;
        out.window = sdl.drop.windowID;
        break;
    // The kind of display event is not looked at, so each of them is reported as a change.
    case SDL_DISPLAYEVENT:
        out.kind = EventKind::DisplayChanged;
        break;
    default:
        break;
    }
}

// False means that the queue is empty or that the video system is not running. True means only
// that an event was taken: it may be one that convert ignores, so a loop should go on until false.
bool EventReader::poll(Event& out)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    SDL_Event sdl;
    if (!SDL_PollEvent(&sdl))
        return false;
    // Has to come before the free below, because it reads the dropped file's name. A dropped text
    // has no case in convert, but its string is still released here.
    convert(sdl, out);
    // Dropped names and texts are the reader's to free.
    if ((sdl.type == SDL_DROPFILE || sdl.type == SDL_DROPTEXT) && sdl.drop.file)
        SDL_free(sdl.drop.file);
    return true;
}

// The codes without a side are answered from their left and right keys, and their own slots are
// not consulted. With both Shift keys held, releasing one still leaves Shift down.
bool EventReader::isVirtualKeyDown(int virtualKey) const
{
    switch (virtualKey)
    {
    case vk::Shift:
        return trackedKey(vk::LShift) || trackedKey(vk::RShift);
    case vk::Control:
        return trackedKey(vk::LControl) || trackedKey(vk::RControl);
    case vk::Menu:
        return trackedKey(vk::LMenu) || trackedKey(vk::RMenu);
    default:
        return trackedKey(virtualKey);
    }
}

// Forgets what is held without producing release events. A key that is still pressed reads as up
// until its next key-down event, which may be an automatic repeat.
void EventReader::reset()
{
    m_keysDown.reset();
    m_buttons = 0;
}

} // namespace platform::window
