#pragma once
// Virtual-key numbers: the keyboard's key identities as the engine knows them. The values are the
// ones the engine's key table was built on, so that tables and saved key codes keep their meaning.
// Letters are their upper-case ASCII value, top-row digits their ASCII digit.
#include <cstdint>

namespace platform::os::vk
{

constexpr int Back = 0x08;
constexpr int Tab = 0x09;
constexpr int Clear = 0x0C;
constexpr int Return = 0x0D;
constexpr int Shift = 0x10;   // either Shift
constexpr int Control = 0x11; // either Ctrl
constexpr int Menu = 0x12;    // either Alt
constexpr int Pause = 0x13;
constexpr int Capital = 0x14;
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int Prior = 0x21; // Page Up
constexpr int Next = 0x22;  // Page Down
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
constexpr int Digit0 = 0x30;  // '0' … '9' follow
constexpr int LetterA = 0x41; // 'A' … 'Z' follow
constexpr int LWin = 0x5B;
constexpr int RWin = 0x5C;
constexpr int Apps = 0x5D;
constexpr int Numpad0 = 0x60; // Numpad0 … Numpad9 follow
constexpr int Multiply = 0x6A;
constexpr int Add = 0x6B;
constexpr int Separator = 0x6C;
constexpr int Subtract = 0x6D;
constexpr int Decimal = 0x6E;
constexpr int Divide = 0x6F;
constexpr int F1 = 0x70; // F1 … F24 follow
constexpr int F24 = 0x87;
constexpr int NumLock = 0x90;
constexpr int Scroll = 0x91;
constexpr int LShift = 0xA0;
constexpr int RShift = 0xA1;
constexpr int LControl = 0xA2;
constexpr int RControl = 0xA3;
constexpr int LMenu = 0xA4;
constexpr int RMenu = 0xA5;
constexpr int OemPlus = 0xBB;   // the "+ =" key of the layout
constexpr int OemComma = 0xBC;  // the "," key
constexpr int OemMinus = 0xBD;  // the "-" key
constexpr int OemPeriod = 0xBE; // the "." key

} // namespace platform::os::vk

namespace platform::os
{

// The virtual key of an SDL2 key event (its SDL_Keycode and SDL_Scancode), 0 when it has none.
// Position keys (modifiers, arrows, function keys, numeric pad) go by scan code, letters and the
// "+ , - ." keys by key code, so they follow the keyboard layout. Modifiers come out side-specific
// (LShift, RControl, …). With Num Lock off the numeric pad gives its navigation keys.
int virtualKeyFromSdl(int32_t keycode, int scancode, bool numLock = true);

} // namespace platform::os
