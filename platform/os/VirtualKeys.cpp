/*
 * Turns an SDL key event into a virtual-key number by asking four lookups in turn: numeric pad,
 * digit row, layout, position. Each answers 0 for a key it does not handle, and the first other
 * answer wins, so 0 can never stand for a real key. The order matters because one event can match
 * several lookups, its scan code in one and its key code in another. The result depends on the
 * arguments alone.
 */
#include "platform/os/VirtualKeys.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

namespace platform::os
{

namespace
{

// The numeric pad is checked before key codes: some X11 keymaps report its keys with the key
// codes of the main block ('+', '1', …).
int numericPadKey(int scancode, bool numLock)
{
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0)
    {
        // SDL numbers the pad 1 to 9 and then 0, so zero needs its own case while the others count
        // up from KP_1.
        int digit = scancode == SDL_SCANCODE_KP_0 ? 0 : scancode - SDL_SCANCODE_KP_1 + 1;
        if (numLock)
            return vk::Numpad0 + digit;
        // Num Lock off: the pad is the navigation block.
        static const int navigation[10] = {vk::Insert, vk::End,   vk::Down, vk::Next, vk::Left,
                                           vk::Clear,  vk::Right, vk::Home, vk::Up,   vk::Prior};
        // The table is indexed by the digit printed on the key: pad 7 gives Home, pad 0 gives
        // Insert.
        return navigation[digit];
    }
    switch (scancode)
    {
    case SDL_SCANCODE_KP_PERIOD:
        return numLock ? vk::Decimal : vk::Delete;
    case SDL_SCANCODE_KP_MULTIPLY:
        return vk::Multiply;
    case SDL_SCANCODE_KP_PLUS:
        return vk::Add;
    case SDL_SCANCODE_KP_COMMA:
        return vk::Separator;
    case SDL_SCANCODE_KP_MINUS:
        return vk::Subtract;
    case SDL_SCANCODE_KP_DIVIDE:
        return vk::Divide;
    // The pad's Enter is not told apart from the main one; both give Return.
    case SDL_SCANCODE_KP_ENTER:
        return vk::Return;
    default:
        return 0;
    }
}

// The digit row keeps its digits whatever the layout prints on it.
int digitRowKey(int scancode)
{
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return vk::Digit0 + 1 + (scancode - SDL_SCANCODE_1);
    return scancode == SDL_SCANCODE_0 ? vk::Digit0 : 0;
}

// SDL letter key codes are lower-case ASCII, so the distance from "a" is carried over to LetterA:
// "q" is 16 further and gives 0x51.
int layoutKey(int32_t keycode)
{
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return vk::LetterA + (keycode - SDLK_a);
    switch (keycode)
    {
    // Layouts with "=" or "+" as the unshifted character of a key both lead to the same virtual
    // key.
    case SDLK_EQUALS:
    case SDLK_PLUS:
        return vk::OemPlus;
    case SDLK_COMMA:
        return vk::OemComma;
    case SDLK_MINUS:
        return vk::OemMinus;
    case SDLK_PERIOD:
        return vk::OemPeriod;
    default:
        return 0;
    }
}

int positionKey(int scancode)
{
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return vk::F1 + (scancode - SDL_SCANCODE_F1);
    // SDL's scan codes for F13 to F24 do not follow F12 directly, hence a second range; the
    // virtual keys do, so F13 gives 0x70 + 12 = 0x7C.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return vk::F1 + 12 + (scancode - SDL_SCANCODE_F13);
    switch (scancode)
    {
    case SDL_SCANCODE_BACKSPACE:
        return vk::Back;
    case SDL_SCANCODE_TAB:
        return vk::Tab;
    case SDL_SCANCODE_INSERT:
        return vk::Insert;
    case SDL_SCANCODE_DELETE:
        return vk::Delete;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
        return vk::Return;
    case SDL_SCANCODE_LSHIFT:
        return vk::LShift;
    case SDL_SCANCODE_RSHIFT:
        return vk::RShift;
    case SDL_SCANCODE_LCTRL:
        return vk::LControl;
    case SDL_SCANCODE_RCTRL:
        return vk::RControl;
    case SDL_SCANCODE_LALT:
        return vk::LMenu;
    case SDL_SCANCODE_RALT:
        return vk::RMenu;
    case SDL_SCANCODE_PAUSE:
        return vk::Pause;
    case SDL_SCANCODE_ESCAPE:
        return vk::Escape;
    case SDL_SCANCODE_SPACE:
        return vk::Space;
    case SDL_SCANCODE_END:
        return vk::End;
    case SDL_SCANCODE_HOME:
        return vk::Home;
    case SDL_SCANCODE_LEFT:
        return vk::Left;
    case SDL_SCANCODE_UP:
        return vk::Up;
    case SDL_SCANCODE_RIGHT:
        return vk::Right;
    case SDL_SCANCODE_DOWN:
        return vk::Down;
    case SDL_SCANCODE_PAGEDOWN:
        return vk::Next;
    case SDL_SCANCODE_PAGEUP:
        return vk::Prior;
    case SDL_SCANCODE_LGUI:
        return vk::LWin;
    case SDL_SCANCODE_RGUI:
        return vk::RWin;
    case SDL_SCANCODE_APPLICATION:
        return vk::Apps;
    case SDL_SCANCODE_CAPSLOCK:
        return vk::Capital;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return vk::NumLock;
    case SDL_SCANCODE_SCROLLLOCK:
        return vk::Scroll;
    default:
        return 0;
    }
}

} // namespace

int virtualKeyFromSdl(int32_t keycode, int scancode, bool numLock)
{
    // A key code made from a scan code carries it; callers that only have the key code still
    // get the position keys.
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
        scancode = (keycode & SDLK_SCANCODE_MASK) ? (keycode & ~SDLK_SCANCODE_MASK) : SDL_SCANCODE_UNKNOWN;
    // The number taken from the key code can still be out of range; as UNKNOWN it matches no
    // scan-code lookup, and only the key code can give a result.
    if (scancode >= SDL_NUM_SCANCODES)
        scancode = SDL_SCANCODE_UNKNOWN;

    if (int key = numericPadKey(scancode, numLock))
        return key;
    // Comes before the layout lookup: if a layout reports "-" for the key in the 6 position, the
    // result is still the digit 6 and not OemMinus.
    if (int key = digitRowKey(scancode))
        return key;
    if (int key = layoutKey(keycode))
        return key;
    // Last, so a key whose key code names a letter or one of the handled signs has already been
    // answered.
    return positionKey(scancode);
}

} // namespace platform::os
